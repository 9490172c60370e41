/*
 * Flattens a widget entry into the maps, colours and numbered pictures that its views read. Each
 * setter stores its input and ends in rebuild(), which picks the content builder by kind, turns a
 * typed result into a QVariantMap with the helpers below or takes the map ConfiguredContent makes,
 * then renews the prompt and the palette and emits changed. Pictures travel apart from the maps: a
 * map holds a picture's number and picture() returns the image for it, so a number holds only
 * until the next rebuild.
 */
#include "widgets/WidgetViewModel.h"

#include "platform/Clock.h"
#include "platform/FontRules.h"
#include "platform/SymbolNames.h"
#include "widgets/ConfiguredContent.h"
#include "widgets/MonthWidget.h"
#include "widgets/RankingWidget.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/TunerLevelWidget.h"
#include "widgets/WalletCardWidget.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/WidgetEntryPictures.h"
#include "widgets/ZoneCalendar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>

#include <map>

namespace hushtally {
namespace {

// The three keys are shared: barList uses them as they stand, and weekMap adds a column's label
// and colours to the same map.
QVariantMap barMap(const WidgetViews::Bar& bar) {
    return {{QStringLiteral("height"), bar.height}, {QStringLiteral("bottom"), bar.bottom}, {QStringLiteral("top"), bar.top}};
}

QVariantList barList(const std::vector<WidgetViews::Bar>& bars) {
    QVariantList list;
    for (const auto& bar : bars) list.append(barMap(bar));
    return list;
}

// The figures and the empty texts go out together whatever the state; hasDay is what tells the two
// apart.
QVariantMap todayMap(const TodayContent& today) {
    return {{QStringLiteral("hasDay"), today.hasDay},
            {QStringLiteral("title"), today.title},
            {QStringLiteral("duration"), ConfiguredContent::durationMap(today.duration)},
            {QStringLiteral("caption"), today.caption},
            {QStringLiteral("bars"), barList(today.bars)},
            {QStringLiteral("emptyTitle"), today.emptyTitle},
            {QStringLiteral("emptyDetail"), today.emptyDetail},
            {QStringLiteral("longestTitle"), today.longestTitle},
            {QStringLiteral("longest"), today.longest},
            {QStringLiteral("levelTitle"), today.levelTitle},
            {QStringLiteral("level"), today.level},
            {QStringLiteral("chartTitle"), today.chartTitle}};
}

// The pills are title and value pairs in a fixed order: average, yesterday, peak, without records.
// The average is also given under keys of its own, so a change to it has to reach both places.
QVariantMap weekMap(const WeekContent& week) {
    QVariantList columns;
    for (const auto& column : week.columns) {
        QVariantMap map = barMap(column.bar);
        map.insert(QStringLiteral("label"), column.label);
        map.insert(QStringLiteral("isToday"), column.isToday);
        map.insert(QStringLiteral("labelColor"), column.labelColor);
        columns.append(map);
    }
    return {{QStringLiteral("hasData"), week.hasData},
            {QStringLiteral("title"), week.title},
            {QStringLiteral("total"), ConfiguredContent::durationMap(week.total)},
            {QStringLiteral("columns"), columns},
            {QStringLiteral("emptyBars"), barList(week.emptyBars)},
            {QStringLiteral("pills"),
             QVariantList{QVariantMap{{QStringLiteral("title"), week.averageTitle}, {QStringLiteral("value"), week.average}},
                          QVariantMap{{QStringLiteral("title"), week.yesterdayTitle}, {QStringLiteral("value"), week.yesterday}},
                          QVariantMap{{QStringLiteral("title"), week.peakTitle}, {QStringLiteral("value"), week.peak}},
                          QVariantMap{{QStringLiteral("title"), week.withoutRecordsTitle},
                                      {QStringLiteral("value"), week.withoutRecords}}}},
            {QStringLiteral("averageTitle"), week.averageTitle},
            {QStringLiteral("average"), week.average},
            {QStringLiteral("emptyTitle"), week.emptyTitle},
            {QStringLiteral("emptyDetail"), week.emptyDetail},
            {QStringLiteral("chartTitle"), week.chartTitle}};
}

// The system's primary colour of the other rendering modes, at full strength.
QColor primaryColor(WidgetAppearance appearance) {
    // Fully opaque, so that a factor given to opacity() becomes the final alpha: 0.22 stays 0.22.
    return appearance == WidgetAppearance::dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 with the
// value 0.5 ends at 0.25. The colour is a copy, so the caller's own is unchanged.
QColor opacity(QColor color, double value) {
    color.setAlphaF(static_cast<float>(color.alphaF() * value));
    return color;
}

// Numbers the entry's decoded pictures for the views, each once however many cells draw it.
class Pictures {
public:
    // Both references have to outlive this object, and the entry must not change meanwhile,
    // because the map below is keyed by addresses of byte arrays the content points to. rebuild()
    // keeps to this by making one on its stack for a single pass.
    Pictures(const WidgetEntry& entry, std::vector<QImage>& numbered) : entry_(entry), numbered_(numbered) {}

    // -1 when there is none or it did not decode.
    int at(const Bytes* png) {
        if (!png) return -1;
        // The key is the address and not the bytes: cells pointing at the same array share one
        // number, while equal bytes at two addresses are decoded twice.
        const auto found = numbers_.find(png);
        if (found != numbers_.end()) return found->second;
        const QImage picture = EntryPictures::archive(entry_, png);
        int number = -1;
        if (!picture.isNull()) {
            // The size before the push is the index the picture gets, so the first is 0 and
            // picture() can use the number directly.
            number = static_cast<int>(numbered_.size());
            numbered_.push_back(picture);
        }
        // A failed decode is remembered as -1 too, so a broken picture that many cells share is
        // tried only once.
        numbers_.emplace(png, number);
        return number;
    }

private:
    const WidgetEntry& entry_;
    std::vector<QImage>& numbered_;
    std::map<const Bytes*, int> numbers_;
};

// Numbers the pictures while it walks the cells and cuts the flat cell list into rows of a week.
// The grid's own colours are resolved here, while each cell brings its fill and text colours with
// it.
QVariantMap monthMap(const MonthContent& month, WidgetAppearance appearance, Pictures& pictures) {
    QVariantList total;
    for (const auto& run : month.total) {
        // Anything but large and middle goes out as "small", so a further font size would need its
        // own branch here.
        const char* font = run.font == MonthTextRun::Font::large ? "large" : run.font == MonthTextRun::Font::middle ? "middle" : "small";
        total.append(QVariantMap{{QStringLiteral("text"), run.text}, {QStringLiteral("font"), QString::fromLatin1(font)}});
    }
    QVariantList weekdays;
    for (const auto& symbol : month.weekdaySymbols) weekdays.append(symbol);
    QVariantList rows;
    QVariantList row;
    for (const auto& cell : month.cells) {
        const int sticker = pictures.at(cell.sticker);
        const int mood = pictures.at(cell.moodImage);
        // A cell without a day number is blank and has an empty number text, but it carries the
        // full set of keys. hasSticker and hasMood come from the picture numbers, so a picture
        // that did not decode counts as absent.
        row.append(QVariantMap{{QStringLiteral("blank"), !cell.dayNumber.has_value()},
                               {QStringLiteral("number"), cell.dayNumber ? QString::number(*cell.dayNumber) : QString()},
                               {QStringLiteral("label"), cell.label},
                               {QStringLiteral("fill"), cell.fill},
                               {QStringLiteral("numberColor"), cell.numberColor},
                               {QStringLiteral("labelColor"), cell.labelColor},
                               {QStringLiteral("outline"), cell.outlineWidth},
                               {QStringLiteral("isToday"), cell.isToday},
                               {QStringLiteral("sticker"), sticker},
                               {QStringLiteral("hasSticker"), sticker >= 0},
                               {QStringLiteral("mood"), mood},
                               {QStringLiteral("hasMood"), mood >= 0}});
        // A row is closed only at seven cells, so the cells have to come as whole weeks: 35 give
        // five rows, while 33 would give four and leave out the last five cells.
        if (row.size() == 7) {
            // The QVariant wrapper keeps the row nested; appending the bare list would add its
            // seven cells to `rows` one by one.
            rows.append(QVariant(row));
            row.clear();
        }
    }
    return {{QStringLiteral("total"), total},
            {QStringLiteral("title"), month.title},
            {QStringLiteral("weekdays"), weekdays},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("stickerSize"), month.stickerSize},
            {QStringLiteral("ice"), WColor::ice.resolved(appearance)},
            {QStringLiteral("todayOutline"), WColor::ice.resolved(appearance, 0.95)},
            {QStringLiteral("gridLine"), WColor::gridLine.resolved(appearance)}};
}

// The card's content is made without the appearance, so its colours are all resolved here. A new
// colour of the card belongs in this map and not in WalletCardContent.
QVariantMap walletMap(const WalletCardContent& card, WidgetAppearance appearance) {
    return {{QStringLiteral("lead"), card.lead},
            {QStringLiteral("chip"), card.chip},
            {QStringLiteral("caption"), card.caption},
            {QStringLiteral("accessibilityLabel"), card.accessibilityLabel},
            {QStringLiteral("figure"), ConfiguredContent::durationMap(card.figure)},
            {QStringLiteral("figureSize"), card.figureSize},
            {QStringLiteral("cornerRadius"), card.cornerRadius},
            {QStringLiteral("padding"), card.contentPadding},
            {QStringLiteral("base"), WColor::walletBase.resolved(appearance)},
            {QStringLiteral("faceStart"), WColor::walletFaceStart.resolved(appearance)},
            {QStringLiteral("faceEnd"), WColor::walletFaceEnd.resolved(appearance)},
            {QStringLiteral("glow"), WColor::walletGlow.resolved(appearance)},
            {QStringLiteral("deepGlow"), WColor::walletDeepGlow.resolved(appearance)},
            {QStringLiteral("grain"), WColor::walletGrain.resolved(appearance)},
            {QStringLiteral("chipFill"), WColor::walletChipFill.resolved(appearance)},
            {QStringLiteral("chipText"), WColor::walletChipText.resolved(appearance)},
            {QStringLiteral("ring"), WColor::walletRing.resolved(appearance)},
            {QStringLiteral("ringInner"), WColor::walletRing.resolved(appearance, 0.62)},
            {QStringLiteral("captionColor"), WColor::text.resolved(appearance, 0.62)},
            {QStringLiteral("outline"), opacity(primaryColor(appearance), 0.22)}};
}

QVariantMap rankingMap(const RankingContent& ranking, WidgetAppearance appearance, Pictures& pictures) {
    QVariantList rows;
    for (const auto& row : ranking.rows) {
        // -1 both for a row without artwork and for one whose bytes did not decode; hasArtwork is
        // false in either case.
        const int artwork = pictures.at(row.artwork);
        rows.append(QVariantMap{{QStringLiteral("index"), QString::number(row.index)},
                                {QStringLiteral("name"), row.name},
                                {QStringLiteral("duration"), row.duration},
                                {QStringLiteral("week"), row.week},
                                {QStringLiteral("peak"), row.peak},
                                {QStringLiteral("artwork"), artwork},
                                {QStringLiteral("hasArtwork"), artwork >= 0},
                                {QStringLiteral("barStart"), row.barStart},
                                {QStringLiteral("barEnd"), row.barEnd}});
    }
    return {{QStringLiteral("duration"), ConfiguredContent::durationMap(ranking.duration)},
            {QStringLiteral("headline"), ranking.headline},
            {QStringLiteral("bars"), barList(ranking.bars)},
            {QStringLiteral("title"), ranking.title},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("emptyTitle"), ranking.emptyTitle},
            {QStringLiteral("emptyDetail"), ranking.emptyDetail},
            {QStringLiteral("rankColor"), WColor::secondaryText.resolved(appearance, 0.8)},
            {QStringLiteral("symbolColor"), WColor::secondaryText.resolved(appearance, 0.55)},
            {QStringLiteral("track"), WColor::faintFill.resolved(appearance)},
            {QStringLiteral("symbol"), SymbolNames::iconName("headphones")}};
}

// Outside full colour the label, tag fill and readout border are drawn from the primary colour at
// reduced alpha and the shadow turns transparent. The remaining colours do not depend on the mode.
// No key is left out in either mode.
QVariantMap tunerMap(const TunerLevelContent& tuner, WidgetAppearance appearance, bool fullColor) {
    const QColor primary = primaryColor(appearance);
    const QColor label = fullColor ? WColor::ink.resolved(appearance) : primary;
    // A missing level goes out as 0, which a real level could also be, so hasLevel has to be read
    // first.
    return {{QStringLiteral("hasLevel"), tuner.level.has_value()},
            {QStringLiteral("level"), tuner.level.value_or(0)},
            {QStringLiteral("readout"), tuner.readout},
            {QStringLiteral("readoutColor"), opacity(label, tuner.readoutOpacity)},
            {QStringLiteral("unitColor"), opacity(label, 0.62)},
            {QStringLiteral("tag"), tuner.tag},
            {QStringLiteral("accessibilitySummary"), tuner.accessibilitySummary},
            {QStringLiteral("firstLine"), tuner.firstLine},
            {QStringLiteral("secondLine"), tuner.secondLine},
            {QStringLiteral("secondLineColor"), WColor::secondaryText.resolved(appearance, 0.8)},
            {QStringLiteral("sky"), WColor::sky.resolved(appearance)},
            {QStringLiteral("tagFill"), fullColor ? WColor::tunerInk.resolved(appearance) : opacity(primary, 0.12)},
            {QStringLiteral("shadow"), fullColor ? WColor::tunerShadow.resolved(appearance) : QColor(Qt::transparent)},
            {QStringLiteral("gloss"), WColor::tunerGloss.resolved(appearance)},
            {QStringLiteral("faceStart"), WColor::tunerFaceStart.resolved(appearance)},
            {QStringLiteral("faceEnd"), WColor::tunerFaceEnd.resolved(appearance)},
            {QStringLiteral("sheen"), WColor::tunerSheen.resolved(appearance)},
            {QStringLiteral("readoutBorder"), fullColor ? WColor::tunerHighlight.resolved(appearance) : opacity(primary, 0.22)},
            {QStringLiteral("shade"), WColor::tunerShade.resolved(appearance)},
            {QStringLiteral("dialBorder"), opacity(primary, 0.18)},
            {QStringLiteral("ink"), WColor::ink.resolved(appearance)},
            {QStringLiteral("dialLabel"), WColor::secondaryText.resolved(appearance)}};
}

QVariantMap paletteMap(WidgetAppearance appearance) {
    // The glows are given larger factors in the dark: 0.3 against 0.1 and 0.62 against 0.28. The
    // prompt colours carry alpha out of 255: 217 is about 0.85 in both appearances, while the
    // secondary style has 140, about 0.55, in the dark and 128, about 0.5, in the light.
    const bool dark = appearance == WidgetAppearance::dark;
    return {{QStringLiteral("text"), WColor::text.resolved(appearance)},
            {QStringLiteral("secondaryText"), WColor::secondaryText.resolved(appearance)},
            {QStringLiteral("trailingText"), WColor::secondaryText.resolved(appearance, 0.75)},
            {QStringLiteral("axisText"), WColor::secondaryText.resolved(appearance, 0.65)},
            {QStringLiteral("mist"), WColor::mist.resolved(appearance)},
            {QStringLiteral("subtleFill"), WColor::subtleFill.resolved(appearance)},
            {QStringLiteral("hairline"), WColor::hairline.resolved(appearance)},
            {QStringLiteral("pillFill"), WColor::pillFill.resolved(appearance)},
            {QStringLiteral("backgroundTop"), WColor::backgroundTop.resolved(appearance)},
            {QStringLiteral("backgroundBottom"), WColor::backgroundBottom.resolved(appearance)},
            {QStringLiteral("accentGlow"), WColor::accent.resolved(appearance, dark ? 0.3 : 0.1)},
            {QStringLiteral("lowerGlow"), WColor::lowerGlow.resolved(appearance, dark ? 0.62 : 0.28)},
            // The prompt's primary and secondary styles.
            {QStringLiteral("primary"), dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217)},
            {QStringLiteral("secondary"), dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128)}};
}

}  // namespace

WidgetViewModel::WidgetViewModel(WidgetKind kind, WidgetFamily family, QObject* parent)
    : QObject(parent), kind_(kind), family_(family) {
    // A placeholder entry and a valid zone name are set before the first rebuild, so content,
    // prompt and colours can be read before setEntry is called.
    entry_.state = WidgetEntryState::placeholder;
    timeZone_ = "UTC";
    rebuild();
}

void WidgetViewModel::setEntry(const WidgetEntry& entry, const std::string& timeZone) {
    // Entry and zone are both stored before the one rebuild, so the new entry is not laid out by
    // the old zone's days. There is no comparison here: each call decodes the pictures again and
    // numbers them anew.
    entry_ = entry;
    timeZone_ = timeZone;
    rebuild();
}

void WidgetViewModel::setLanguage(const WidgetLanguage& language) {
    // The texts are fixed into the maps when they are built, so a new language needs the whole
    // rebuild.
    language_ = language;
    rebuild();
}

void WidgetViewModel::setAppearance(WidgetAppearance appearance) {
    // An unchanged value returns early, which spares the decoding of pictures and a changed() that
    // would make the views read everything again.
    if (appearance == appearance_) return;
    appearance_ = appearance;
    rebuild();
}

void WidgetViewModel::setFamily(WidgetFamily family) {
    if (family == family_) return;
    // Reaches the content of today, week, walletCard, archive and, through its width, month; the
    // other kinds are built without the family.
    family_ = family;
    rebuild();
}

void WidgetViewModel::setClock(std::function<Date()> clock) {
    // Functions cannot be compared, so this always rebuilds. An empty function brings back the
    // system's Clock. Only the month kind reads it, once per rebuild, so its "now" stands still
    // until the next one.
    clock_ = std::move(clock);
    rebuild();
}

void WidgetViewModel::setRenderingMode(WidgetRenderingMode mode) {
    if (mode == renderingMode_) return;
    // Of the kinds built in rebuild(), only tunerLevel passes fullColor() on.
    renderingMode_ = mode;
    rebuild();
}

void WidgetViewModel::setConfiguration(const QJsonObject& configuration) {
    // Compares the whole JSON object by value. The configuration is read for spotlight, todayBand
    // and archive, and by archiveBars().
    if (configuration == configuration_) return;
    configuration_ = configuration;
    rebuild();
}

QString WidgetViewModel::kind() const {
    // These texts are what the views see, so renaming one means changing the views too. A new kind
    // needs a case here and another in rebuild().
    switch (kind_) {
        case WidgetKind::today: return QStringLiteral("today");
        case WidgetKind::week: return QStringLiteral("week");
        case WidgetKind::walletCard: return QStringLiteral("walletCard");
        case WidgetKind::ranking: return QStringLiteral("ranking");
        case WidgetKind::tunerLevel: return QStringLiteral("tunerLevel");
        case WidgetKind::month: return QStringLiteral("month");
        case WidgetKind::spotlight: return QStringLiteral("spotlight");
        case WidgetKind::todayBand: return QStringLiteral("todayBand");
        case WidgetKind::archive: return QStringLiteral("archive");
    }
    return {};
}

QVariantMap WidgetViewModel::scaledCanvas(double designWidth, double designHeight, double width, double height) const {
    return ConfiguredContent::scaledCanvas(QSizeF(designWidth, designHeight), QSizeF(width, height));
}

QVariantList WidgetViewModel::archiveBars(double chartHeight) const {
    // Worked out on each call from the stored inputs and not from content_, so a view has to ask
    // again after changed().
    return ConfiguredContent::archiveBars(entry_, configuration_, zoneCalendar(timeZone_), chartHeight, appearance_);
}

QVariantMap WidgetViewModel::extraLargeLayout(double width, double height) const {
    return ConfiguredContent::extraLargeLayout(QSizeF(width, height));
}

QString WidgetViewModel::family() const { return QString::fromLatin1(WidgetKinds::familyName(family_)); }

QString WidgetViewModel::state() const {
    // Comes from the same entry state as the prompt, so the two agree after each rebuild.
    switch (entry_.state) {
        case WidgetEntryState::placeholder: return QStringLiteral("placeholder");
        case WidgetEntryState::needsSync: return QStringLiteral("needsSync");
        case WidgetEntryState::content: return QStringLiteral("content");
    }
    return {};
}

double WidgetViewModel::pt(double pixels) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses the primary screen's vertical logical dots per inch; without a screen, 96 stands in.
    return FontRules::pointSize(pixels, screen ? screen->logicalDotsPerInchY() : 96);
}

QString WidgetViewModel::figureFamily() const { return FontRules::figureFamily(); }

QImage WidgetViewModel::picture(int index) const {
    // The -1 of a missing picture and a number past the end both give a null image. An old number
    // still in range would return whatever picture holds that place now, so views take numbers
    // from the current content.
    if (index < 0 || static_cast<std::size_t>(index) >= pictures_.size()) return {};
    return pictures_[static_cast<std::size_t>(index)];
}

// Renews all that the views read, in one pass from the stored inputs. Setters have to store their
// value before calling it, and nothing here is kept from the last pass except what a case does not
// assign.
void WidgetViewModel::rebuild() {
    const Calendar& calendar = zoneCalendar(timeZone_);
    // Has to come before the numbering starts: numbers are taken from the size of this list, so
    // leftovers would shift them and keep old images alive.
    pictures_.clear();
    Pictures pictures(entry_, pictures_);
    // There is no default case: a kind without a branch would leave content_ as it was.
    switch (kind_) {
        case WidgetKind::today:
            content_ = todayMap(TodayWidgetModel::content(entry_, family_, calendar, language_, appearance_));
            break;
        case WidgetKind::week:
            content_ = weekMap(WeekWidgetModel::content(entry_, family_, calendar, language_, appearance_));
            break;
        case WidgetKind::walletCard:
            content_ = walletMap(WalletCardWidget::content(entry_, family_, calendar, language_), appearance_);
            break;
        case WidgetKind::ranking:
            content_ = rankingMap(RankingWidget::content(entry_, calendar, language_, appearance_), appearance_, pictures);
            break;
        case WidgetKind::tunerLevel:
            content_ = tunerMap(TunerLevelWidget::content(entry_, calendar, language_), appearance_, fullColor());
            break;
        case WidgetKind::month: {
            const Date now = clock_ ? clock_() : Clock::now();
            // The nominal width of the family, not the width the widget is drawn at; a resize on
            // screen therefore does not change the month's content.
            const double width = WidgetKinds::familySize(family_).width();
            content_ = monthMap(MonthWidget::content(entry_, now, width, calendar, language_, appearance_), appearance_, pictures);
            break;
        }
        case WidgetKind::spotlight:
            // This kind and the two below get finished maps from ConfiguredContent, with no helper
            // of this namespace in between.
            content_ = ConfiguredContent::spotlight(entry_, configuration_, calendar, language_, appearance_);
            break;
        case WidgetKind::todayBand:
            content_ = ConfiguredContent::todayBand(entry_, configuration_, calendar, language_, appearance_);
            break;
        case WidgetKind::archive:
            content_ = ConfiguredContent::archive(entry_, configuration_, family_, calendar, language_, appearance_);
            break;
    }
    // Cleared first because a state without a prompt skips the assignment, and the last state's
    // prompt would otherwise remain over the new content.
    prompt_.clear();
    if (const auto prompt = WidgetViews::statusPrompt(entry_.state, language_)) {
        prompt_ = {{QStringLiteral("icon"), prompt->iconName},
                   {QStringLiteral("title"), prompt->title},
                   {QStringLiteral("detail"), prompt->detail}};
    }
    colors_ = paletteMap(appearance_);
    // Sent once, after pictures, content, prompt and colours are all in place, so a listener that
    // reads several of them gets values of the same pass.
    emit changed();
}

}  // namespace hushtally
