/*
 * Runs the widget commands given on the command line: `render` draws one picture, `timeline`
 * prints a timeline as JSON, `gallery` draws a folder of pictures with an HTML index, and
 * `entities` lists headphones as JSON. `run` parses the arguments into a `Request` and hands it to
 * one command. Apart from `entities`, the commands ask a provider for the timeline at `at`, and
 * the drawing and the choice of the current entry go by `now`. The result is the process exit
 * code: 0 for success, 1 when a folder, picture or index fails, 2 for arguments that cannot be
 * used.
 */
#include "host/WidgetCommands.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/CurrentCalendar.h"
#include "platform/LanguagePreferences.h"
#include "platform/Translations.h"
#include "platform/defaults/UserDefaults.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/SnapshotProvider.h"
#include "widgets/WidgetConfiguration.h"
#include "widgets/WidgetSettingsModel.h"
#include "widgets/WidgetViewModel.h"
#include "widgets/WidgetViews.h"
#include "widgets/WidgetsModule.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <cstring>
#include <optional>

namespace hushtally::WidgetCommands {
namespace {

// Holds the checked arguments of one command. The gallery copies it for each picture and replaces
// the fields that vary.
struct Request {
    WidgetKind kind = WidgetKind::today;
    WidgetFamily family = WidgetFamily::small;
    QSize size;
    // May be absent; `languageFor` then opens no preferences.
    std::optional<QString> container;
    // The instant the timeline is asked for. It is kept apart from `now` so that a timeline made
    // at one time can be looked at from a later one.
    Date at;
    Date now;
    WidgetAppearance appearance = WidgetAppearance::dark;
    WidgetRenderingMode rendering = WidgetRenderingMode::fullColor;
    QString out;
    // The widget's parameters; the kind's initial values when none are given.
    std::optional<QJsonObject> configuration;

    // An empty object still counts as given: with `{}` the initial values are not used, since only
    // an absent configuration falls back to them.
    QJsonObject parameters() const { return configuration.value_or(WidgetConfiguration::initialValues(kind)); }
};

struct RequestError {
    QString message;
};

// The static stream lives until the process exits. Nothing here flushes it, so short messages may
// stay buffered until its destruction at a normal exit.
QTextStream& errors() {
    static QTextStream stream(stderr);
    return stream;
}

// Goes through milliseconds, so "1970-01-01T00:00:01.500Z" becomes 1500 and then 1.5 seconds. Text
// without an offset or Z is read as local time. Text that does not parse gives nullopt, which the
// caller turns into its own message.
std::optional<Date> parseInstant(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return Date::fromUnixSeconds(static_cast<double>(parsed.toMSecsSinceEpoch()) / 1000.0);
}

// Rounds to the nearest millisecond instead of truncating, because a double can lie just below the
// intended value. 1.5 seconds gives 1500 and prints as "1970-01-01T00:00:01.500Z"; the output is
// in UTC whatever zone the input had.
QString isoText(Date date) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.unixSeconds() * 1000)), Qt::UTC)
        .toString(Qt::ISODateWithMs);
}

// Takes exactly two whole numbers around one lowercase x, each from 1 to 4096. "170x80" gives 170
// by 80, while "170" (one part), "1x2x3" (three parts) and "0x80" (below 1) give nullopt.
std::optional<QSize> parseSize(const QString& text) {
    const QStringList parts = text.split(u'x');
    if (parts.size() != 2) return std::nullopt;
    bool wide = false;
    bool high = false;
    const int width = parts[0].toInt(&wide);
    const int height = parts[1].toInt(&high);
    if (!wide || !high || width < 1 || height < 1 || width > 4096 || height > 4096) return std::nullopt;
    return QSize(width, height);
}

// All the commands share one set of options, so an option that a command does not use still
// parses. `scale` is declared here for the parser to accept it; its value is taken by
// `requestedScale` from the raw arguments.
void addRequestOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {QStringLiteral("kind"), QStringLiteral("The widget kind (Hushtally.Today, Hushtally.Week, Hushtally.Spotlight, Hushtally.TodayBand, Hushtally.Archive)."), QStringLiteral("kind")},
        {QStringLiteral("family"), QStringLiteral("small, medium, large or extraLarge."), QStringLiteral("family")},
        {QStringLiteral("size"), QStringLiteral("The size in points, WxH (the family's own without)."), QStringLiteral("size")},
        {QStringLiteral("config"), QStringLiteral("The widget's configuration as JSON."), QStringLiteral("json")},
        {QStringLiteral("container"), QStringLiteral("The shared container folder."), QStringLiteral("folder")},
        {QStringLiteral("at"), QStringLiteral("The provider's now (ISO 8601)."), QStringLiteral("instant")},
        {QStringLiteral("now"), QStringLiteral("The clock when the widget is drawn (ISO 8601)."), QStringLiteral("instant")},
        {QStringLiteral("appearance"), QStringLiteral("dark or light."), QStringLiteral("appearance")},
        {QStringLiteral("rendering"), QStringLiteral("fullColor, accented or vibrant."), QStringLiteral("mode")},
        {QStringLiteral("scale"), QStringLiteral("Device pixels per point."), QStringLiteral("scale")},
        {QStringLiteral("out"), QStringLiteral("Where the picture goes."), QStringLiteral("path")},
        {QStringLiteral("ids"), QStringLiteral("Headphone identifiers, separated by commas."), QStringLiteral("ids")},
    });
}

// Stops at the first argument that cannot be used and returns its message. The order matters: the
// family check needs the kind, the default size needs the family, and `now` starts from the final
// `at`. `needsKind` is false for the gallery, which goes through the kinds itself.
std::expected<Request, RequestError> readRequest(const QCommandLineParser& parser, bool needsKind) {
    Request request;
    if (needsKind || parser.isSet(QStringLiteral("kind"))) {
        const auto kind = WidgetKinds::fromIdentifier(parser.value(QStringLiteral("kind")).toStdString());
        if (!kind) return std::unexpected(RequestError{QStringLiteral("unknown kind: ") + parser.value(QStringLiteral("kind"))});
        request.kind = *kind;
    }
    if (parser.isSet(QStringLiteral("family"))) {
        const auto family = WidgetKinds::familyFromName(parser.value(QStringLiteral("family")).toStdString());
        if (!family) return std::unexpected(RequestError{QStringLiteral("unknown family: ") + parser.value(QStringLiteral("family"))});
        request.family = *family;
    }
    // The default family is checked too, so a kind that has no small size needs an explicit
    // `--family`. The gallery skips this check because it takes the families from each kind's own
    // list.
    if (needsKind && !WidgetKinds::supports(request.kind, request.family)) {
        return std::unexpected(RequestError{QStringLiteral("the kind has no such family")});
    }
    // Must follow the family, whose own size holds unless `--size` replaces it.
    request.size = WidgetKinds::familySize(request.family).toSize();
    if (parser.isSet(QStringLiteral("size"))) {
        const auto size = parseSize(parser.value(QStringLiteral("size")));
        if (!size) return std::unexpected(RequestError{QStringLiteral("the size is not WxH points")});
        request.size = *size;
    }
    if (parser.isSet(QStringLiteral("config"))) {
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(parser.value(QStringLiteral("config")).toUtf8(), &error);
        // Valid JSON of another shape, such as an array, is refused along with syntax errors,
        // because the parameters are looked up by key.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            return std::unexpected(RequestError{QStringLiteral("the configuration is not a JSON object")});
        }
        // Widgets without parameters accept any object and leave it unused.
        request.configuration = document.object();
    }
    // The environment is consulted only when no folder is given.
    request.container = parser.isSet(QStringLiteral("container")) ? parser.value(QStringLiteral("container"))
                                                                  : AppPaths::fromEnvironment().sharedContainer;
    request.at = Clock::now();
    if (parser.isSet(QStringLiteral("at"))) {
        const auto at = parseInstant(parser.value(QStringLiteral("at")));
        if (!at) return std::unexpected(RequestError{QStringLiteral("--at is no ISO 8601 instant")});
        request.at = *at;
    }
    // `--at` alone moves both instants. With `--at` 10:00 and `--now` 11:30, the timeline is made
    // for 10:00 and looked at as of 11:30.
    request.now = request.at;
    if (parser.isSet(QStringLiteral("now"))) {
        const auto now = parseInstant(parser.value(QStringLiteral("now")));
        if (!now) return std::unexpected(RequestError{QStringLiteral("--now is no ISO 8601 instant")});
        request.now = *now;
    }
    if (parser.isSet(QStringLiteral("appearance"))) {
        const QString appearance = parser.value(QStringLiteral("appearance"));
        if (appearance != u"dark" && appearance != u"light") return std::unexpected(RequestError{QStringLiteral("appearance is dark or light")});
        request.appearance = appearance == u"dark" ? WidgetAppearance::dark : WidgetAppearance::light;
    }
    if (parser.isSet(QStringLiteral("rendering"))) {
        // The Today and Week widgets draw the same in every mode; the card and the dial do not.
        const QString mode = parser.value(QStringLiteral("rendering"));
        // Unknown names have to be refused here, since the choice below would otherwise turn them
        // into fullColor.
        if (mode != u"fullColor" && mode != u"accented" && mode != u"vibrant") {
            return std::unexpected(RequestError{QStringLiteral("rendering is fullColor, accented or vibrant")});
        }
        request.rendering = mode == u"accented"  ? WidgetRenderingMode::accented
                            : mode == u"vibrant" ? WidgetRenderingMode::vibrant
                                                 : WidgetRenderingMode::fullColor;
    }
    // Empty when the option is absent. The commands that write files check this themselves; the
    // others print to standard output and need no path.
    request.out = parser.value(QStringLiteral("out"));
    return request;
}

}  // namespace

// For the container "/c" this is "/c/Preferences/", then the app group identifier, then ".sqlite".
QString suiteFile(const QString& container) {
    return container + QStringLiteral("/Preferences/") + QString::fromLatin1(appGroupIdentifier) + QStringLiteral(".sqlite");
}

// Resolves the language from the shared preferences, the system locale and the shipped
// translations. The tables are built on the first call and reused after that.
WidgetLanguage languageFor(const std::optional<QString>& container) {
    static const ShippedTranslations tables;
    std::unique_ptr<UserDefaults> suite;
    if (container) {
        // A suite that cannot be opened is no error: the pointer stays null, and the language is
        // resolved without preferences, just as when there is no container.
        auto opened = UserDefaults::openReadOnly(suiteFile(*container));
        if (opened) suite = std::move(*opened);
    }
    // `suite` owns the preferences and must outlive this call, which gets only a plain pointer.
    return WidgetL10n::resolve(suite.get(), SystemLocale::current(), tables);
}

namespace {

// Builds a new model for each picture, so no setting carries over from the one before; only the
// renderer is shared. A null image means failure, which the callers test for.
QImage renderEntry(WidgetPictureRenderer& renderer, const Request& request, const WidgetEntry& entry,
                   const std::string& timeZone, const WidgetLanguage& language) {
    WidgetViewModel model(request.kind, request.family);
    model.setLanguage(language);
    model.setAppearance(request.appearance);
    model.setRenderingMode(request.rendering);
    // The clock is frozen at the request's instant, captured by value, so that the same request
    // does not draw differently as real time passes.
    model.setClock([now = request.now] { return now; });
    model.setConfiguration(request.parameters());
    model.setEntry(entry, timeZone);
    return renderer.render(model, request.size);
}

// Lists the entries in timeline order and marks the one that is current at `now`.
QJsonObject timelineJson(const WidgetTimeline& timeline, Date now) {
    QJsonArray entries;
    const WidgetEntry* current = currentEntry(timeline.entries, now);
    // Must iterate by reference: the current entry is recognised by its address, and a copy would
    // never match. Comparing dates instead could mark two entries that share a date.
    for (const auto& entry : timeline.entries) {
        // A state other than content or needsSync is printed as placeholder.
        const char* state = entry.state == WidgetEntryState::content     ? "content"
                            : entry.state == WidgetEntryState::needsSync ? "needsSync"
                                                                         : "placeholder";
        entries.append(QJsonObject{{QStringLiteral("date"), isoText(entry.date)},
                                   {QStringLiteral("state"), QString::fromLatin1(state)},
                                   {QStringLiteral("current"), &entry == current}});
    }
    return QJsonObject{{QStringLiteral("entries"), entries},
                       {QStringLiteral("reload"), isoText(timeline.reload)},
                       {QStringLiteral("timeZone"), QString::fromStdString(timeline.timeZone)}};
}

// The kind's provider, reading and decoding the archive images the kind draws, with the render's
// clock.
SnapshotProvider providerFor(const Request& request) {
    // Needs the application object to exist, as the pixel ratio comes from `qGuiApp`. The lambda
    // copies `now`, so the provider does not depend on the request staying alive.
    return ConfiguredContent::source(request.kind, request.parameters(), request.container, currentCalendar(),
                                     WidgetFileAccess::storage(), [now = request.now] { return now; }, qGuiApp->devicePixelRatio());
}

// Checks for the output path before any provider work, so a missing `--out` returns 2 without
// reading the container.
int renderCommand(const Request& request) {
    if (request.out.isEmpty()) {
        errors() << "render: --out is required\n";
        return 2;
    }
    // The timeline is made for `at`, and the entry is then chosen for `now`, so a later entry can
    // be drawn by moving `--now` alone.
    const auto timeline = providerFor(request).timeline(request.at, currentCalendar());
    const WidgetEntry* entry = currentEntry(timeline.entries, request.now);
    WidgetPictureRenderer renderer;
    const QImage picture = renderEntry(renderer, request, *entry, timeline.timeZone, languageFor(request.container));
    // The format is named explicitly, so the file is PNG whatever its extension. Unlike the
    // gallery, this does not create the folder.
    if (picture.isNull() || !picture.save(request.out, "PNG")) {
        errors() << "render: the picture could not be drawn or saved\n";
        return 1;
    }
    return 0;
}

// Standard output carries just the JSON, with messages going to standard error, so the output can
// be piped. The temporary stream flushes when the statement ends.
int timelineCommand(const Request& request) {
    const auto timeline = providerFor(request).timeline(request.at, currentCalendar());
    QTextStream(stdout) << QJsonDocument(timelineJson(timeline, request.now)).toJson(QJsonDocument::Indented);
    return 0;
}

// Gives the same words that `--appearance` accepts; they become part of the gallery's file names.
QString appearanceName(WidgetAppearance appearance) {
    return appearance == WidgetAppearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// One picture to draw for a given kind, setting, family and appearance. `name` ends up in the file
// name, so it must be unique among the variants of one timeline.
struct GalleryVariant {
    QString name;
    WidgetEntry entry;
    WidgetRenderingMode rendering = WidgetRenderingMode::fullColor;
};

// Every entry of the timeline, then the two prompts.
std::vector<GalleryVariant> galleryVariants(WidgetKind kind, const WidgetTimeline& timeline, Date at) {
    std::vector<GalleryVariant> variants;
    // The names go by position and are not checked against the entries' dates.
    const QStringList entryNames{QStringLiteral("now"), QStringLiteral("next-hour"), QStringLiteral("after-midnight")};
    for (std::size_t index = 0; index < timeline.entries.size(); ++index) {
        // Entries 0 to 2 take the names above; a fourth entry has index 3 and is called "3".
        variants.push_back({index < 3 ? entryNames[static_cast<qsizetype>(index)] : QString::number(index), timeline.entries[index]});
    }
    // The card and the dial have a look of their own in the tinted modes.
    if ((kind == WidgetKind::walletCard || kind == WidgetKind::tunerLevel) && !timeline.entries.empty()) {
        // Repeats the first entry in the two tinted modes. The condition above rules out an empty
        // timeline, for which `front()` would be undefined.
        variants.push_back({QStringLiteral("now-accented"), timeline.entries.front(), WidgetRenderingMode::accented});
        variants.push_back({QStringLiteral("now-vibrant"), timeline.entries.front(), WidgetRenderingMode::vibrant});
    }
    // The prompts do not come from the timeline, so even an empty one yields two variants.
    variants.push_back({QStringLiteral("prompt-needsSync"), WidgetEntry{at, WidgetEntryState::needsSync, {}, {}}});
    variants.push_back({QStringLiteral("prompt-placeholder"), SnapshotProvider::placeholder(at)});
    return variants;
}

// The settings a kind is shown with: its styles, metrics and ranges; one unnamed setting for a widget
// without parameters. The chosen-headphone style takes the snapshot's first headphone.
std::vector<std::pair<QString, QJsonObject>> galleryConfigurations(WidgetKind kind, const std::optional<QString>& container) {
    switch (kind) {
        case WidgetKind::archive:
            return {{QStringLiteral("total"), {{"range", "total"}}}, {QStringLiteral("today"), {{"range", "today"}}}};
        case WidgetKind::spotlight:
            return {{QStringLiteral("today"), {{"metric", "today"}}}, {QStringLiteral("total"), {{"metric", "total"}}}};
        case WidgetKind::todayBand: {
            // Only the snapshot of this entry is used, to find a headphone to choose, so a default
            // date is enough.
            const auto entry = SnapshotProvider(container).makeEntry(Date{});
            const auto headphones = BandHeadphoneQuery::allHeadphones(entry.snapshot.get());
            QJsonObject chosen{{"style", "selectedHeadphone"}, {"range", "week"}};
            // Without headphones the setting is still shown, with no headphone key, so the gallery
            // also covers that case.
            if (!headphones.empty()) chosen.insert(QStringLiteral("headphone"), WidgetConfiguration::entityJson(headphones.front()));
            return {{QStringLiteral("top"), {{"style", "topHeadphone"}}},
                    {QStringLiteral("total"), {{"style", "todayTotal"}}},
                    {QStringLiteral("chosen"), chosen}};
        }
        default: break;
    }
    // The empty name tells the gallery to leave the setting out of the file name.
    return {{QString(), QJsonObject()}};
}

// Draws each kind in each of its settings, families, both appearances and all variants. A timeline
// of three entries without tinted variants gives 3 + 2 = 5 variants, so 10 pictures per setting
// and family.
int galleryCommand(Request request) {
    if (request.out.isEmpty()) {
        errors() << "gallery: --out is required\n";
        return 2;
    }
    // An existing folder is accepted, and pictures with the same names are overwritten.
    if (!QDir().mkpath(request.out)) {
        errors() << "gallery: cannot create the folder\n";
        return 1;
    }
    const auto calendar = currentCalendar();
    const auto language = languageFor(request.container);
    WidgetPictureRenderer renderer;
    QString html = QStringLiteral("<!doctype html><meta charset=\"utf-8\"><title>Widgets</title>"
                                  "<style>body{font-family:sans-serif;background:#777}figure{display:inline-block;margin:8px}"
                                  "img{width:auto;height:auto;zoom:0.5}</style>\n");
    // A failed picture is counted and the loop goes on, so one bad kind does not hide the others;
    // the count decides the exit code at the end.
    int failures = 0;
    for (const auto& kind : WidgetKinds::all()) {
        html += QStringLiteral("<h2>%1</h2>\n").arg(QString::fromLatin1(kind.identifier));
        for (const auto& [configurationName, configuration] : galleryConfigurations(kind.kind, request.container)) {
            // Made once per setting, outside the loops over families and appearances, so that
            // those pictures show the same entries and the container is not read again for each.
            const auto timeline = ConfiguredContent::source(kind.kind, configuration, request.container, calendar,
                                                            WidgetFileAccess::storage(), [now = request.now] { return now; },
                                                            qGuiApp->devicePixelRatio())
                                      .timeline(request.at, calendar);
            for (const WidgetFamily family : kind.families) {
                for (const WidgetAppearance appearance : {WidgetAppearance::dark, WidgetAppearance::light}) {
                    for (const auto& variant : galleryVariants(kind.kind, timeline, request.at)) {
                        // Starts from a fresh copy, keeping the container and the instants. The
                        // kind, family, size, appearance, configuration and rendering given on the
                        // command line are all replaced, so they do not affect the pictures.
                        Request each = request;
                        each.kind = kind.kind;
                        each.family = family;
                        each.size = WidgetKinds::familySize(family).toSize();
                        each.appearance = appearance;
                        each.configuration = configuration;
                        each.rendering = variant.rendering;
                        // Takes what follows the first dot, in lower case: "Hushtally.Archive"
                        // becomes "archive", and with the setting "total" it becomes
                        // "archive-total".
                        QString name = QString::fromLatin1(kind.identifier).section(u'.', 1).toLower();
                        if (!configurationName.isEmpty()) name += u'-' + configurationName;
                        // Passing the four parts in one call fills the places in a single pass, so
                        // a percent sign in one part is not taken for a place. All four are needed
                        // to keep pictures from overwriting each other.
                        const QString file = QStringLiteral("%1-%2-%3-%4.png")
                                                 .arg(name, QString::fromLatin1(WidgetKinds::familyName(family)),
                                                      appearanceName(appearance), variant.name);
                        const QImage picture = renderEntry(renderer, each, variant.entry, timeline.timeZone, language);
                        if (picture.isNull() || !picture.save(QDir(request.out).filePath(file), "PNG")) ++failures;
                        // Added even when the picture failed, so the gap is visible in the index.
                        // The path is relative, which lets the folder be moved as a whole.
                        html += QStringLiteral("<figure><img src=\"%1\"><figcaption>%1</figcaption></figure>\n").arg(file);
                    }
                }
            }
        }
    }
    QFile index(QDir(request.out).filePath(QStringLiteral("index.html")));
    // A failure to open or write the index counts like a failed picture and leads to exit code 1.
    if (!index.open(QIODevice::WriteOnly) || index.write(html.toUtf8()) < 0) ++failures;
    return failures == 0 ? 0 : 1;
}

// The headphones a kind's query offers, or those it answers for the identifiers, as JSON.
int entitiesCommand(const Request& request, const QCommandLineParser& parser) {
    // Spotlight is refused by name, separately from the kinds that have no schema at all.
    if (!WidgetConfiguration::schema(request.kind) || request.kind == WidgetKind::spotlight) {
        errors() << "entities: the kind has no headphone parameter\n";
        return 2;
    }
    // The full list is always queried first; `--ids` then answers from that list instead of
    // reading again.
    auto entities = queryEntities(request.kind, request.container, languageFor(request.container));
    if (parser.isSet(QStringLiteral("ids"))) {
        std::vector<std::string> identifiers;
        // Parts are neither trimmed nor dropped: "a,,b" gives three identifiers, the middle one
        // empty.
        for (const QString& identifier : parser.value(QStringLiteral("ids")).split(u',')) identifiers.push_back(identifier.toStdString());
        entities = entitiesFor(request.kind, entities, identifiers);
    }
    QJsonArray list;
    for (const auto& entity : entities) list.append(WidgetConfiguration::entityJson(entity));
    // An empty list is printed as an empty array and still counts as success.
    QTextStream(stdout) << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return 0;
}

}  // namespace

// Only the first argument after the program name counts, so an option placed before the command
// keeps it from being recognised. The size test guards the index.
bool isCommand(const QStringList& arguments) {
    return arguments.size() > 1 && (arguments[1] == u"render" || arguments[1] == u"timeline" || arguments[1] == u"gallery" ||
                                    arguments[1] == u"entities");
}

// Works on the raw arguments, so it can be called before an application object or parser exists.
// The first `--scale` followed by a value decides, and the loop bound keeps the read of that value
// inside the array.
double requestedScale(int argc, char** argv) {
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::strcmp(argv[index], "--scale") == 0) {
            const double scale = QByteArray(argv[index + 1]).toDouble();
            // Values outside 1 to 4 fall back to 1 and are not clamped: 2.5 stays 2.5, but 5 gives
            // 1. Text that is no number converts to 0 and also gives 1.
            return scale >= 1 && scale <= 4 ? scale : 1;
        }
    }
    return 1;
}

// Expects arguments that `isCommand` has accepted, because a name that matches none of the three
// tests at the end runs the gallery.
int run(const QStringList& arguments) {
    const QString command = arguments.value(1);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("render, timeline, gallery or entities"));
    addRequestOptions(parser);
    // `parse` reports an error by its return value, where `process` would end the application
    // itself, so the exit code stays with the caller.
    if (!parser.parse(arguments)) {
        errors() << parser.errorText() << '\n';
        return 2;
    }
    // Only the gallery goes without a kind, but a `--kind` given to it must still be a known one.
    const auto request = readRequest(parser, command != u"gallery");
    if (!request) {
        errors() << command << ": " << request.error().message << '\n';
        return 2;
    }
    if (command == u"render") return renderCommand(*request);
    if (command == u"timeline") return timelineCommand(*request);
    if (command == u"entities") return entitiesCommand(*request, parser);
    return galleryCommand(*request);
}

}  // namespace hushtally::WidgetCommands
