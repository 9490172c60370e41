#pragma once

#include "kit/SoundReductionPanel.h"
#include "kit/SoundReductionReport.h"
#include "platform/KeyedTask.h"
#include "preview/ListeningPreview.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

namespace hushtally {

// The sound-reduction card's state: for its period in the current preview it builds the report in the
// background, shows loading while the report does not belong to the current request (never an older
// report), one of three empty texts, or the summary and the two panels. The selected or pinned time
// is shared by both panels and survives rebuilds of the same period.
class SoundReductionCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pages")
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QVariant selection READ selectionValue WRITE setSelectionValue NOTIFY selectionChanged)
    Q_PROPERTY(bool showsPointerReadout READ showsPointerReadout NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor tint READ tint CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString ambientEmptyText READ ambientEmptyText CONSTANT)
    Q_PROPERTY(hushtally::SoundReductionPanelModel* ambientPanel READ ambientPanel CONSTANT)
    Q_PROPERTY(hushtally::SoundReductionPanelModel* depthPanel READ depthPanel CONSTANT)

public:
    // The card's key: a new scope (period, day or revision) or a new end is a new report.
    struct Request {
        ListeningPreview::AnalysisScope scope;
        Date end;

        friend bool operator==(const Request&, const Request&) = default;
    };

    SoundReductionCardModel(ListeningPreview preview, DateInterval range, bool showsPointerReadout,
                            QObject* parent = nullptr);

    void setPreview(ListeningPreview preview);
    void setRange(DateInterval range);
    // The report is built only while the card is enabled.
    void setEnabled(bool enabled);

    // The end of the range, never after now and never before the range's start.
    static Request request(const ListeningPreview& preview, DateInterval range);
    Request currentRequest() const { return request(preview_, range_); }
    const std::optional<std::pair<Request, SoundReductionReport>>& result() const { return result_; }
    bool isBuilding() const { return task_.isRunning(); }

    // The feature switch, read anew at every update: when off the card draws nothing and builds nothing.
    bool shown() const;
    // "loading", "empty" or "report".
    QString state() const;
    QString emptyText() const;
    QString averageText() const;
    QString durationText() const;
    bool showsPointerReadout() const { return showsPointerReadout_; }
    QString title() const;
    QColor tint() const;
    QString loadingText() const;
    QString hint() const;
    QString ambientEmptyText() const;
    SoundReductionPanelModel* ambientPanel() const { return ambientPanel_.get(); }
    SoundReductionPanelModel* depthPanel() const { return depthPanel_.get(); }

    std::optional<double> selection() const { return selection_; }
    void setSelection(std::optional<double> selection);
    QVariant selectionValue() const;
    void setSelectionValue(const QVariant& selection);

signals:
    void changed();
    void selectionChanged();

private:
    void update();
    void accept(const Request& request, SoundReductionReport report);
    bool isCurrent() const { return result_ && result_->first == currentRequest(); }

    ListeningPreview preview_;
    DateInterval range_;
    bool showsPointerReadout_;
    bool enabled_ = true;
    std::optional<std::pair<Request, SoundReductionReport>> result_;
    std::optional<double> selection_;
    std::unique_ptr<SoundReductionPanelModel> ambientPanel_;
    std::unique_ptr<SoundReductionPanelModel> depthPanel_;
    KeyedTask<Request, SoundReductionReport> task_;
};

}  // namespace hushtally
