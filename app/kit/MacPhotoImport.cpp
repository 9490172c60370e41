/*
 * Copies a picked picture into the page's wallpaper file and then switches the page to it. start()
 * hands copyPhoto to a task, and the outcome handler updates the look, so a failed copy leaves the
 * look as it was.
 */
#include "kit/MacPhotoImport.h"

#include "kit/MacAppearanceSettings.h"
#include "kit/TodayWallpaperImage.h"
#include "platform/Files.h"


namespace hushtally {

MacPhotoImport::MacPhotoImport(MacAppearanceSettings& settings, MacAppearancePage page, QObject* parent)
    : QObject(parent), settings_(settings), page_(page) {}

std::expected<void, MacPhotoImport::Failure> MacPhotoImport::copyPhoto(const QString& source, const QString& destination,
                                                                     const CancellationPredicate& cancelled) {
    const auto bytes = TodayWallpaperImage::fileBytes(source, TodayWallpaperImage::largestPickedFile);
    if (!bytes) return std::unexpected(Failure::unreadable);
    const auto image = TodayWallpaperImage::decode(*bytes, TodayWallpaperImage::decodedPixelSize, cancelled);
    if (!image) return std::unexpected(Failure::unreadable);
    const auto jpeg = TodayWallpaperImage::jpegData(*image, QRectF(0, 0, image->width(), image->height()), cancelled);
    if (!jpeg) return std::unexpected(Failure::unreadable);
    if (!Files::writeAtomically(destination, *jpeg)) return std::unexpected(Failure::cannotStore);
    return {};
}

void MacPhotoImport::start(const QString& sourcePath) {
    if (isImporting()) return;
    // Worked out here so that the worker's lambda holds two plain paths and does not touch this
    // object.
    const QString destination = MacAppearancePages::wallpaperPath(page_, settings_.applicationSupport());
    task_.run(
        ++attempt_,
        [sourcePath, destination](std::stop_token stop) -> std::optional<bool> {
            // The kind of failure is dropped at this point; listeners learn just whether the copy
            // succeeded.
            return copyPhoto(sourcePath, destination, Cancellation::whenStopRequested(stop)).has_value();
        },
        [this](KeyedTask<int, bool>::Outcome outcome) {
            // An outcome without a value counts as a failure.
            const bool succeeded = outcome.has_value() && *outcome;
            if (succeeded) {
                // Read now and not at the start, so that blur or colour changes made during the
                // import survive.
                MacPageAppearance appearance = settings_.appearance(page_);
                // A page's photos share one path, so the new revision is what makes the wallpaper
                // request differ.
                appearance.photoRevision = UUID::random();
                appearance.backdrop = MacBackdrop::photo;
                settings_.setAppearance(page_, appearance);
            }
            emit importingChanged();
            emit finished(succeeded);
        });
    emit importingChanged();
}

}  // namespace hushtally
