#include "widgets/WidgetViewModel.h"

#include "platform/FontRules.h"
#include "widgets/TodayWidgetModel.h"
#include "widgets/WeekWidgetModel.h"
#include "widgets/ZoneCalendar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>

namespace hushtally {
namespace {

QVariantMap barMap(const WidgetViews::Bar& bar) {
    return {{QStringLiteral("height"), bar.height}, {QStringLiteral("bottom"), bar.bottom}, {QStringLiteral("top"), bar.top}};
}

QVariantList barList(const std::vector<WidgetViews::Bar>& bars) {
    QVariantList list;
    for (const auto& bar : bars) list.append(barMap(bar));
    return list;
}

QVariantMap durationMap(const WidgetViews::DurationParts& parts) {
    return {{QStringLiteral("hours"), parts.hours.value_or(QString())},
            {QStringLiteral("hasHours"), parts.hours.has_value()},
            {QStringLiteral("hoursUnit"), parts.hoursUnit},
            {QStringLiteral("minutes"), parts.minutes},
            {QStringLiteral("minutesUnit"), parts.minutesUnit}};
}

QVariantMap todayMap(const TodayContent& today) {
    return {{QStringLiteral("hasDay"), today.hasDay},
            {QStringLiteral("title"), today.title},
            {QStringLiteral("duration"), durationMap(today.duration)},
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
            {QStringLiteral("total"), durationMap(week.total)},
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

QVariantMap paletteMap(WidgetAppearance appearance) {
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
    entry_.state = WidgetEntryState::placeholder;
    timeZone_ = "UTC";
    rebuild();
}

void WidgetViewModel::setEntry(const WidgetEntry& entry, const std::string& timeZone) {
    entry_ = entry;
    timeZone_ = timeZone;
    rebuild();
}

void WidgetViewModel::setLanguage(const WidgetLanguage& language) {
    language_ = language;
    rebuild();
}

void WidgetViewModel::setAppearance(WidgetAppearance appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    rebuild();
}

void WidgetViewModel::setFamily(WidgetFamily family) {
    if (family == family_) return;
    family_ = family;
    rebuild();
}

QString WidgetViewModel::kind() const { return kind_ == WidgetKind::today ? QStringLiteral("today") : QStringLiteral("week"); }

QString WidgetViewModel::family() const { return QString::fromLatin1(WidgetKinds::familyName(family_)); }

QString WidgetViewModel::state() const {
    switch (entry_.state) {
        case WidgetEntryState::placeholder: return QStringLiteral("placeholder");
        case WidgetEntryState::needsSync: return QStringLiteral("needsSync");
        case WidgetEntryState::content: return QStringLiteral("content");
    }
    return {};
}

double WidgetViewModel::pt(double pixels) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return FontRules::pointSize(pixels, screen ? screen->logicalDotsPerInchY() : 96);
}

QString WidgetViewModel::figureFamily() const { return FontRules::figureFamily(); }

void WidgetViewModel::rebuild() {
    const Calendar& calendar = zoneCalendar(timeZone_);
    if (kind_ == WidgetKind::today) {
        content_ = todayMap(TodayWidgetModel::content(entry_, family_, calendar, language_, appearance_));
    } else {
        content_ = weekMap(WeekWidgetModel::content(entry_, family_, calendar, language_, appearance_));
    }
    prompt_.clear();
    if (const auto prompt = WidgetViews::statusPrompt(entry_.state, language_)) {
        prompt_ = {{QStringLiteral("icon"), prompt->iconName},
                   {QStringLiteral("title"), prompt->title},
                   {QStringLiteral("detail"), prompt->detail}};
    }
    colors_ = paletteMap(appearance_);
    emit changed();
}

}  // namespace hushtally
