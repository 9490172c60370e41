// The headphone editor's sheet drawn with OpenGL on the demo's first headphone: the form, its
// picture states, a running job, the alerts, the catalog picker and the date picker, each kept as a
// picture; the colour well and the busy cover are checked where they are drawn.
#include "kit-render/RenderSupport.h"

#include "kit/HeadphoneArtwork.h"
#include "models/BuiltInArtwork.h"
#include "kit/MacHeadphoneNameModel.h"
#include "pages/HeadphoneArtworkCatalogPicker.h"
#include "pages/HeadphoneEditor.h"
#include "pages/PagesModule.h"
#include "pages/support/EditorFixtures.h"
#include "platform/support/LanguageFixture.h"
#include "preview/ListeningPreview.h"

#include <QCoreApplication>
#include <QQmlEngine>

namespace hushtally {
namespace {

using testing::keep;
using testing::object;
using testing::Scene;

// The scene refers to `editorModel`, so each test has to register its editor under that name. The
// size is fixed, and the pixel checks read positions from frames within it.
const QByteArray sheetScene = R"(
import QtQuick
import Hushtally.Kit
import Hushtally.Pages
Window {
    width: 500; height: 760; color: "#1f2228"
    HeadphoneEditorSheet { anchors.fill: parent; editor: editorModel }
}
)";

void registerPages(QQmlEngine& engine) { Pages::registerModule(engine); }

// Runs the event loop several times because handling one event can post another, such as a binding
// that triggers a new layout. Each call handles what is pending and returns without waiting, so
// work that depends on a longer timer is not covered.
QImage settledGrab(const Scene& scene) {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    return scene.grab();
}

// An editor on the demo's first headphone with a two-level battery and the built-in pictures.
class RenderedEditor {
public:
    // `adjust` changes a copy of the headphone before the editor is built, so the editor starts
    // from that state and sees no later edit. The default runner carries out jobs in place; a test
    // that has to look at a running job passes its own.
    explicit RenderedEditor(HeadphoneEditor::JobRunner runner = testing::inPlace(),
                            std::function<void(PreviewHeadphone&)> adjust = {}) {
        // Set before the editor is constructed, so both levels are there from the start. The form
        // test relies on there being two of them for its battery style row.
        battery.state.levels = {HeadphoneBattery::Level{HeadphoneBattery::Part::left, 84},
                                HeadphoneBattery::Level{HeadphoneBattery::Part::right, 37}};
        const ListeningPreview demo = ListeningPreview::demo();
        PreviewHeadphone headphone = demo.headphones().front();
        if (adjust) adjust(headphone);
        const Calendar& calendar = demo.calendar();
        const Date today = demo.todayInterval().start;
        // The history range runs from the demo's first day to the start of today. The callbacks
        // that return a result all report success, so an alert in these tests has to come from the
        // segmenter or be switched on by hand.
        editor = std::make_unique<HeadphoneEditor>(
            HeadphoneEditor::Inputs{headphone, headphone.defaultColor,
                                    DateInterval::between(demo.historyStart(), today), calendar},
            HeadphoneEditor::Services{[](const HeadphonePreferences&) -> std::expected<void, StoreError> { return {}; },
                                      []() -> std::expected<void, StoreError> { return {}; }, [] {}, battery, events,
                                      *defaults, catalog, artwork, segmenter, std::move(runner)});
    }

    testing::FakeBatteryStates battery;
    EventHub events;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    // An empty index leaves the picker with the built-in pictures to choose from.
    FixedCatalogAccess catalog{std::make_shared<const ArtworkCatalogIndex>(HeadphoneArtworkCatalog::empty())};
    NoArtworkCatalog artwork;
    // Shared with the editor, so a test can change its mode after construction and affect the next
    // cut.
    std::shared_ptr<testing::ScriptedSegmenter> segmenter = std::make_shared<testing::ScriptedSegmenter>();
    // Declared last on purpose: members are destroyed in reverse order, so the editor goes while
    // the battery, events, defaults and catalogs it was given still exist.
    std::unique_ptr<HeadphoneEditor> editor;
};

// Compares colour channels only, since `rgb()` drops the alpha of the expected colour.
int distance(QRgb pixel, const QColor& color) { return testing::distance(pixel, color.rgb()); }

TEST(HeadphoneEditorRender, DemoHeadphoneForm) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    RenderedEditor rendered;
    const Scene scene(sheetScene, {{QStringLiteral("editorModel"), object(rendered.editor.get())}}, registerPages);
    const QImage image = settledGrab(scene);
    ASSERT_FALSE(image.isNull());
    keep(image, QStringLiteral("editor-demo-form"));

    const QRect well = scene.frameOf("cardColorWell");
    ASSERT_FALSE(well.isEmpty());
    // Small differences from blending and rounding are allowed, though far less than the step to
    // the red set below.
    EXPECT_LT(distance(image.pixel(well.center()), rendered.editor->displayedCardColor()), 12)
        << "the well shows the headphone's accent";
    EXPECT_FALSE(scene.frameOf("batteryStylePreview").isEmpty()) << "two levels: the style row is there";

    rendered.editor->setCardColor(QColor(0xE0, 0x40, 0x30));
    const QImage custom = settledGrab(scene);
    // Reuses the frame measured before the change, so the well has to stay where it was when the
    // restore button appears.
    EXPECT_LT(distance(custom.pixel(well.center()), QColor(0xE0, 0x40, 0x30)), 12);
    EXPECT_FALSE(scene.frameOf("restoreCardColor").isEmpty());
}

TEST(HeadphoneEditorRender, BusyCoverOverThePreview) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    // Holds jobs back until `finishAll`, which keeps the editor busy long enough to be drawn. It
    // is declared before the editor that takes its runner.
    testing::DeferredJobs jobs;
    RenderedEditor rendered(jobs.runner(), [](PreviewHeadphone& headphone) {
        headphone.preferences.customArtwork =
            HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture(200, 200)));
    });
    const Scene scene(sheetScene, {{QStringLiteral("editorModel"), object(rendered.editor.get())}}, registerPages);
    const QRect preview = scene.frameOf("artworkPreviewFrame");
    ASSERT_FALSE(preview.isEmpty());
    // A quarter of the way in from the top left, well inside the picture's red half. In a frame
    // 240 pixels square that is 60 pixels right and 60 down.
    const QPoint inside = preview.topLeft() + QPoint(preview.width() / 4, preview.height() / 4);
    const QImage before = settledGrab(scene);
    keep(before, QStringLiteral("editor-own-picture"));
    EXPECT_LT(distance(before.pixel(inside), QColor(Qt::red)), 40) << "the own photo's red half";

    rendered.editor->rotateArtworkRight();
    // The rotation must still be pending here, otherwise the next picture would show the finished
    // result and no cover.
    ASSERT_TRUE(rendered.editor->isBusy());
    const QImage busy = settledGrab(scene);
    keep(busy, QStringLiteral("editor-busy"));
    EXPECT_GT(distance(busy.pixel(inside), QColor(Qt::red)), 200) << "the cover hides the picture";
    // The fractions come to about 41, 43 and 51 in 8-bit channels. This second check makes sure
    // the red gave way to the cover's dark fill and not to some other colour.
    EXPECT_LT(distance(busy.pixel(inside), QColor::fromRgbF(0.16f, 0.17f, 0.2f)), 30);
    // Lets the held job complete while the editor and the scene are still alive.
    jobs.finishAll();
}

TEST(HeadphoneEditorRender, Gallery) {
    const testing::LanguageFixture chinese("zh-Hans-CN", "CN");
    {
        RenderedEditor rendered(testing::inPlace(), [](PreviewHeadphone& headphone) {
            headphone.preferences.customArtwork =
                HeadphoneArtworkJobs::uncut(*HeadphoneCutout::pngData(testing::markedPicture(300, 200)));
        });
        const Scene scene(sheetScene, {{QStringLiteral("editorModel"), object(rendered.editor.get())}}, registerPages);
        // The runner works in place, so the cut is done before the next line draws it.
        rendered.editor->setCutout(true);
        keep(settledGrab(scene), QStringLiteral("editor-cut-out"));
        rendered.segmenter->mode = testing::ScriptedSegmenter::Mode::nothing;
        // Switching off and on again asks for a second cut, this time with a segmenter that finds
        // nothing, which raises the artwork error.
        rendered.editor->setCutout(false);
        rendered.editor->setCutout(true);
        ASSERT_TRUE(rendered.editor->showsArtworkError());
        keep(settledGrab(scene), QStringLiteral("editor-alert-artwork"));
        // Each alert's flag is cleared before the next is raised, so every picture shows a single
        // alert.
        rendered.editor->setShowsArtworkError(false);
        rendered.editor->requestRemoval();
        keep(settledGrab(scene), QStringLiteral("editor-alert-removal"));
        rendered.editor->setConfirmsRemoval(false);
        rendered.editor->setSaveError(true);
        keep(settledGrab(scene), QStringLiteral("editor-alert-save"));
        rendered.editor->setSaveError(false);
        // Turned on before the date picker is opened, as the picker belongs to the limited
        // history.
        rendered.editor->setLimitsHistory(true);
        keep(settledGrab(scene), QStringLiteral("editor-history-limited"));
        auto* picker = scene.window()->findChild<QObject*>(QStringLiteral("historyDatePicker"));
        ASSERT_TRUE(picker);
        QMetaObject::invokeMethod(picker, "open");
        keep(settledGrab(scene), QStringLiteral("editor-date-picker"));
        QMetaObject::invokeMethod(picker, "close");
        rendered.editor->showArtworkCatalog();
        keep(settledGrab(scene), QStringLiteral("editor-catalog-picker"));
        // The picker exists only once the catalog is shown, so it is checked before its query is
        // set.
        ASSERT_TRUE(rendered.editor->picker());
        rendered.editor->picker()->setProperty("query", QStringLiteral("无此型号"));
        keep(settledGrab(scene), QStringLiteral("editor-catalog-no-results"));
        // `at` throws if there are fewer than nine choices, where plain indexing would read past
        // the end.
        const std::string builtIn = BuiltInArtwork::choices().at(8).id;
        // Picks by id, so the choice works although the query still filters out every result.
        rendered.editor->picker()->pick(QString::fromStdString(builtIn));
        ASSERT_EQ(rendered.editor->artworkSelectionID(), builtIn);
        keep(settledGrab(scene), QStringLiteral("editor-catalog-choice"));
    }
}

}  // namespace
}  // namespace hushtally
