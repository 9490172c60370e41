/*
 * Turns a map of removed devices into sorted rows and lets the user restore one. Both the reading
 * and the restoring are functions given by the owner. `reload` reads, sorts and compares with the
 * rows shown, signalling only on a difference; `restore` runs it after a success, and raises an
 * error flag after a failure.
 */
#include "shell/settings/MacRemovedDevicesSheet.h"

#include "models/PreviewHeadphone.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace hushtally {

namespace {

// Null when ICU has no collator to give; the caller then falls back to comparing bytes. With
// numeric collation "Buds 2" comes before "Buds 10".
std::unique_ptr<icu::Collator> numericCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    return collator;
}

}  // namespace

std::vector<RemovedDeviceRow> sortedRemovedDeviceRows(const std::map<std::string, RemovedDeviceDetails>& removed) {
    std::vector<RemovedDeviceRow> rows;
    for (const auto& [key, details] : removed) rows.push_back({key, details});
    const auto collator = numericCollator();
    // Answers below, at or above zero, and zero only for identical names, which the sort then
    // settles by key. "Buds 02" and "Buds 2" are equal to the collator, so the byte comparison
    // decides and puts "Buds 02" first. Without that step their order would depend on the order
    // they came in.
    const auto compareNames = [&](const std::string& a, const std::string& b) {
        if (a == b) return 0;
        if (collator) {
            UErrorCode status = U_ZERO_ERROR;
            const auto order = collator->compareUTF8(a, b, status);
            if (U_SUCCESS(status) && order != UCOL_EQUAL) return order == UCOL_LESS ? -1 : 1;
        }
        // The collator sees no difference, but the names differ: still a fixed order.
        return a < b ? -1 : 1;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const RemovedDeviceRow& a, const RemovedDeviceRow& b) {
        const int byName = compareNames(a.details.name, b.details.name);
        return byName != 0 ? byName < 0 : a.key < b.key;
    });
    return rows;
}

// No rows count as two and give 216, three give 262, and ten count as six and give 400.
int removedDevicesSheetHeight(std::size_t rows) { return 124 + 46 * int(std::min<std::size_t>(std::max<std::size_t>(rows, 2), 6)); }

std::string removedDeviceSymbol(const RemovedDeviceRow& row) {
    return row.key == "Mac" ? "laptopcomputer" : PreviewHeadphone::symbolName(row.details.name);
}

// Either function may be empty: the list is then empty, or restoring does nothing. The first load
// happens here, so the rows are ready before a view connects.
MacRemovedDevicesSheet::MacRemovedDevicesSheet(RemovedHeadphones removedHeadphones, RestoreHeadphone restoreHeadphone,
                                               QObject* parent)
    : QObject(parent), removedHeadphones_(std::move(removedHeadphones)), restoreHeadphone_(std::move(restoreHeadphone)) {
    reload();
}

QVariantList MacRemovedDevicesSheet::rows() const {
    QVariantList list;
    for (const auto& row : rows_) {
        const QString name = QString::fromStdString(row.details.name);
        list.append(QVariantMap{
            {"key", QString::fromStdString(row.key)},
            {"name", name},
            {"modelLine", row.details.modelCode ? L10n::format("型号 %@", *row.details.modelCode) : QString()},
            {"icon", SymbolNames::iconName(removedDeviceSymbol(row))},
            {"restoreLabel", L10n::format("恢复 %@", name)},
        });
    }
    return list;
}

QVariantMap MacRemovedDevicesSheet::texts() const {
    return {
        {"title", L10n::string("已删除设备")},
        {"empty", L10n::string("暂无已删除的设备")},
        {"done", L10n::string("完成")},
        {"restore", L10n::string("恢复")},
        {"restoreError", L10n::string("无法恢复耳机")},
        {"ok", L10n::string("好")},
    };
}

QString MacRemovedDevicesSheet::emptySymbol() const { return SymbolNames::iconName("trash"); }

void MacRemovedDevicesSheet::reload() {
    auto rows = sortedRemovedDeviceRows(removedHeadphones_ ? removedHeadphones_() : std::map<std::string, RemovedDeviceDetails>{});
    // The sort gives a fixed order, so unchanged data compares equal and the view is not rebuilt.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    emit rowsChanged();
}

void MacRemovedDevicesSheet::restore(const QString& key) {
    if (!restoreHeadphone_) return;
    // On failure the rows stay as they are, and only the fact is kept, not the error's text. The
    // flag stays up until `acknowledgeRestoreError`.
    if (!restoreHeadphone_(key.toStdString())) {
        restoreError_ = true;
        emit restoreErrorChanged();
        return;
    }
    reload();
}

void MacRemovedDevicesSheet::acknowledgeRestoreError() {
    if (!restoreError_) return;
    restoreError_ = false;
    emit restoreErrorChanged();
}

}  // namespace hushtally
