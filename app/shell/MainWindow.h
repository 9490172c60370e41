#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <memory>

class QQmlEngine;


namespace hushtally {

class MacWindowModel;
class PreviewFlow;

// The one main window ("main"). Opening it while it is open brings it forward; closing it destroys
// it with its model, pages, tasks and previews (the section lives on in the application). A language
// change looks every text up again.
class MainWindow : public QObject {
    Q_OBJECT

public:
    // What one window is made of, made anew for each window.
    struct Parts {
        std::unique_ptr<PreviewFlow> flow;  // none in a demo run
        std::unique_ptr<MacWindowModel> model;
        std::unique_ptr<QObject> settingsPage;  // the settings page's model
        std::unique_ptr<QObject> todayPage;     // the Today page's view model
        std::unique_ptr<QObject> devicesPage;   // the Devices page's view model
        std::unique_ptr<QObject> statsPage;     // the Stats page's view model
        std::unique_ptr<QObject> editorSheet;   // the headphone editor's host; after the model it uses
    };
    using MakeParts = std::function<Parts()>;

    MainWindow(MakeParts makeParts, bool keepOffTaskList, QObject* parent = nullptr);
    ~MainWindow() override;

    // Creates the window when there is none and shows it; `activate` also brings it to the front, on
    // Wayland with `activationToken` (a later start's) or the one in the environment.
    void open(bool activate, const QString& activationToken = {});
    void retranslate();
    // Keeps the open window (and the next one) off the task list, or puts it back.
    void setKeepOffTaskList(bool keepOff);

    QQuickWindow* window() const { return window_; }
    MacWindowModel* model() const;
    QQmlEngine& engine() { return *engine_; }

signals:
    void windowCreated();
    // The user closed the window (it is gone with its model).
    void closed();

private:
    void destroyWindow();

    MakeParts makeParts_;
    bool keepOffTaskList_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<Parts> parts_;
    QPointer<QQuickWindow> window_;
};

}  // namespace hushtally
