/*
 * A preview and a range go in, and a background task builds the report that the card's texts and
 * its two panels show. Changes of the inputs end in update, which cancels work no longer needed,
 * keeps a result that is still current, or starts a task for the present request. accept stores
 * the finished report beside the request it answers and passes it to both panels, which also share
 * one selection.
 */
#include "kit/SoundReductionCard.h"

#include "kit/AppFeatures.h"
#include "kit/MacFormat.h"
#include "kit/MacTheme.h"
#include "models/ListeningPalette.h"
#include "platform/L10n.h"

#include <QLocale>

namespace hushtally {

SoundReductionCardModel::SoundReductionCardModel(ListeningPreview preview, DateInterval range, bool showsPointerReadout,
                                                 QObject* parent)
    : QObject(parent), preview_(std::move(preview)), range_(range), showsPointerReadout_(showsPointerReadout),
      ambientPanel_(std::make_unique<SoundReductionPanelModel>(true)),
      depthPanel_(std::make_unique<SoundReductionPanelModel>(false)) {
    update();
}

SoundReductionCardModel::Request SoundReductionCardModel::request(const ListeningPreview& preview, DateInterval range) {
    // The end is held at the preview's present time but not before the range's start. A range from
    // 8 to 20 seen at 14 ends at 14; one wholly in the future ends at its own start and so is
    // empty.
    return Request{preview.analysisScope(range), later(range.start, earlier(range.end(), preview.now()))};
}

void SoundReductionCardModel::setPreview(ListeningPreview preview) {
    preview_ = std::move(preview);
    update();
}

void SoundReductionCardModel::setRange(DateInterval range) {
    range_ = range;
    update();
}

void SoundReductionCardModel::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

bool SoundReductionCardModel::shown() const { return AppFeatures::showsSoundReduction(); }

void SoundReductionCardModel::update() {
    // Comes before the early returns, since state and texts depend on the new inputs even when no
    // report has to be built.
    emit changed();
    if (!enabled_ || !shown()) {
        // The last result stays, so enabling the card again with an unchanged request needs no new
        // build.
        task_.cancel();
        return;
    }
    const Request current = currentRequest();
    if (isCurrent()) {
        // A task for an earlier request may still be running, and its report would replace the one
        // that fits.
        task_.cancel();
        return;
    }
    const DateInterval window = DateInterval::between(range_.start, current.end);
    // The preview copy keeps the samples alive for the worker; they are never changed.
    task_.run(
        current,
        [preview = preview_, window](std::stop_token) -> std::optional<SoundReductionReport> {
            // Being static, the empty list can be passed by reference like the real samples, so
            // neither case copies a vector. Absent samples then build the same report as an empty
            // list.
            static const std::vector<PhoneSoundReductionSample> none;
            const auto* samples = preview.soundReduction();
            return SoundReductionReport::build(samples ? *samples : none, window);
        },
        [this, current](KeyedTask<Request, SoundReductionReport>::Outcome outcome) {
            // Building cannot fail; a failure (out of memory) leaves the card loading.
            if (outcome) accept(current, std::move(*outcome));
        });
}

void SoundReductionCardModel::accept(const Request& request, SoundReductionReport report) {
    // Compared while result_ still holds the previous report: a new range drops the selected point
    // before the panels get their data, while fresh data for the same range keeps it.
    if (!result_ || result_->first.scope.range != request.scope.range) setSelection(std::nullopt);
    result_ = std::pair(request, std::move(report));
    // The panels get the stored report, as the parameter was moved from just above.
    ambientPanel_->setReport(result_->second, preview_.calendar());
    depthPanel_->setReport(result_->second, preview_.calendar());
    emit changed();
}

QString SoundReductionCardModel::state() const {
    // A report for an earlier request counts as loading, so its points do not pass for those of
    // the new range.
    if (!isCurrent()) return QStringLiteral("loading");
    return result_->second.points.empty() ? QStringLiteral("empty") : QStringLiteral("report");
}

QString SoundReductionCardModel::emptyText() const {
    // A null pointer means that no such data was received, an empty list that it came without
    // samples; otherwise only this period has none.
    const auto* samples = preview_.soundReduction();
    if (!samples) return L10n::string("还没收到降噪数据。请用新版 iPhone App 读取健康记录后再发送一次。");
    if (samples->empty()) return L10n::string("已收到 iPhone 历史，但这次没有可读取的降噪样本。");
    return L10n::string("此周期没有降噪样本。");
}

QString SoundReductionCardModel::averageText() const {
    // A current report can lack an average, and the text is then empty.
    if (!isCurrent() || !result_->second.average) return QString();
    // The system's own number format, not the application's language.
    return L10n::format("平均降噪深度 %@ dB(A)", QLocale::system().toString(*result_->second.average, 'f', 1));
}

QString SoundReductionCardModel::durationText() const {
    if (!isCurrent()) return QString();
    return L10n::format("降噪时长 %@", MacFormat::duration(result_->second.duration));
}

QString SoundReductionCardModel::title() const { return L10n::string("降噪深度走势"); }
QColor SoundReductionCardModel::tint() const { return MacTheme::color(ListeningPalette::sky); }
QString SoundReductionCardModel::loadingText() const { return L10n::string("正在整理降噪样本…"); }
QString SoundReductionCardModel::hint() const { return L10n::string("悬停查看明细，单击固定或取消。"); }
QString SoundReductionCardModel::ambientEmptyText() const { return L10n::string("没有可配对的环境音量样本"); }

void SoundReductionCardModel::setSelection(std::optional<double> selection) {
    // Stops a view that writes back the value it was just given from setting off another round of
    // signals.
    if (selection == selection_) return;
    selection_ = selection;
    ambientPanel_->setSelection(selection_, !showsPointerReadout_);
    depthPanel_->setSelection(selection_, !showsPointerReadout_);
    emit selectionChanged();
}

QVariant SoundReductionCardModel::selectionValue() const { return selection_ ? QVariant(*selection_) : QVariant(); }

void SoundReductionCardModel::setSelectionValue(const QVariant& selection) {
    bool ok = false;
    const double value = selection.toDouble(&ok);
    setSelection(selection.isValid() && !selection.isNull() && ok ? std::optional<double>(value) : std::nullopt);
}

}  // namespace hushtally
