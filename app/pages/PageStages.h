#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace hushtally {

// Lets a page make its parts over several frames instead of in one long turn of the event loop: the
// first stage opens as soon as the item is in a window; after each frame the window draws, once the
// engine has made every item the open stages asked for, the next stage opens (and the ones after it
// while nothing waits to be made and the turn has spent less than `budget` milliseconds). The
// engine's incubation controller makes the asynchronous loaders' items between frames. A page binds
// each part's loader to `stage`; once the last stage is open the item asks for no frame and watches
// the window no more, so an idle page draws nothing.
// Where the engine makes every item in the turn that asks for it (no incubation controller, as in a
// scene made for a test), all stages open at once.
class PageStages : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(int budget READ budget WRITE setBudget NOTIFY budgetChanged)

public:
    explicit PageStages(QQuickItem* parent = nullptr);

    int count() const { return count_; }
    void setCount(int count);
    // How many stages are open: 0 before the item is in a window, `count` once all are.
    int stage() const { return stage_; }
    // Milliseconds of a turn after a frame that opening stages may take: well below the longest turn
    // the window may spend.
    int budget() const { return budget_; }
    void setBudget(int budget);

signals:
    void countChanged();
    void stageChanged();
    void budgetChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    void openNext();
    void openWithinBudget();
    void finishOrAskForFrame();
    // Whether the engine makes asynchronous loaders' items between frames (it has an incubation controller).
    bool madeBesideFrames() const;

    int count_ = 0;
    int stage_ = 0;
    int budget_ = 10;
    QMetaObject::Connection frames_;
};

}  // namespace hushtally
