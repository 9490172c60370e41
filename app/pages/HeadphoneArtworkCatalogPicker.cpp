/*
 * Turns a list of artwork choices into searchable rows for a view and passes the user's pick or
 * cancel to callbacks. Rows are computed afresh on each read from the query, the choices and a
 * parallel list of folded names. Setting the query or replacing the choices emits the signal that
 * makes the view read them again. The first call of shown() starts a catalog refresh, whose answer
 * may replace the choices.
 */
#include "pages/HeadphoneArtworkCatalogPicker.h"

#include "artwork/ArtworkChoices.h"
#include "models/NameFolding.h"
#include "platform/L10n.h"
#include "platform/SymbolNames.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace hushtally {

// The catalog is held by reference and must outlive the picker. The selection stays as given here:
// a pick goes to the callback and does not move the mark.
HeadphoneArtworkCatalogPicker::HeadphoneArtworkCatalogPicker(std::optional<std::string> selectionID, Actions actions,
                                                             ArtworkCatalogAccess& catalog, QObject* parent)
    : QObject(parent), selectionID_(std::move(selectionID)), actions_(std::move(actions)), catalog_(catalog) {
    setChoices(ArtworkChoices::choices(*catalog_.catalog()));
}

// Entry i of foldedNames_ belongs to entry i of choices_, and filteredRows() indexes both alike,
// so the two are rebuilt together before the signal goes out.
void HeadphoneArtworkCatalogPicker::setChoices(std::vector<ArtworkChoice> choices) {
    choices_ = std::move(choices);
    foldedNames_.clear();
    foldedNames_.reserve(choices_.size());
    for (const ArtworkChoice& choice : choices_) {
        std::vector<std::string> folded;
        folded.reserve(choice.searchNames.size() + 1);
        for (const std::string& name : choice.searchNames) folded.push_back(NameFolding::artworkKey(name));
        // What the row shows is found as well ("Lightning" for a name the tables translate).
        folded.push_back(NameFolding::artworkKey(ArtworkChoices::shownName(choice).toStdString()));
        foldedNames_.push_back(std::move(folded));
    }
    emit rowsChanged();
}

void HeadphoneArtworkCatalogPicker::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    emit rowsChanged();
}

void HeadphoneArtworkCatalogPicker::setSearchFocused(bool focused) {
    if (focused == searchFocused_) return;
    searchFocused_ = focused;
    emit searchFocusedChanged();
}

// The mark goes to the id of the choice that the catalog lookup returns, not to the stored id
// directly.
std::optional<std::string> HeadphoneArtworkCatalogPicker::markedID() const {
    const auto choice = ArtworkChoices::choice(
        *catalog_.catalog(), selectionID_ ? std::optional<std::string_view>(*selectionID_) : std::nullopt);
    if (!choice) return std::nullopt;
    return choice->id;
}

std::vector<HeadphoneArtworkCatalogPicker::Row> HeadphoneArtworkCatalogPicker::filteredRows() const {
    // The query is folded like the names, then searched for as a substring. A query whose key is
    // empty filters nothing.
    const std::string key = NameFolding::artworkKey(query_.toStdString());
    const auto marked = markedID();
    std::vector<Row> rows;
    // Marked when no selection is stored. A stored id that the catalog cannot resolve therefore
    // leaves no row marked at all.
    if (key.empty()) rows.push_back(Row{std::nullopt, L10n::string("自动匹配"), {}, !selectionID_});
    for (std::size_t index = 0; index < choices_.size(); ++index) {
        const auto& names = foldedNames_[index];
        const bool matches = key.empty() || std::ranges::any_of(names, [&](const std::string& name) {
                                                return name.find(key) != std::string::npos;
                                            });
        if (!matches) continue;
        const ArtworkChoice& choice = choices_[index];
        rows.push_back(Row{choice.id, ArtworkChoices::shownName(choice), QString::fromStdString(choice.brand),
                           marked == choice.id});
    }
    return rows;
}

QVariantList HeadphoneArtworkCatalogPicker::rows() const {
    QVariantList list;
    for (const Row& row : filteredRows()) {
        list.append(QVariantMap{{QStringLiteral("id"), row.id ? QString::fromStdString(*row.id) : QString()},
                                {QStringLiteral("automatic"), !row.id.has_value()},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("detail"), row.detail},
                                {QStringLiteral("selected"), row.selected}});
    }
    return list;
}

// True only for a search with a non-empty key, since otherwise the automatic row is in the list.
bool HeadphoneArtworkCatalogPicker::showsNoResults() const { return filteredRows().empty(); }

QString HeadphoneArtworkCatalogPicker::noResultsText() const { return L10n::format("没有与“%@”相符的结果", query_); }

QString HeadphoneArtworkCatalogPicker::checkmarkIcon() const { return SymbolNames::iconName("checkmark"); }

void HeadphoneArtworkCatalogPicker::shown() {
    setSearchFocused(true);
    if (refreshStarted_) return;
    // Set before the call, so showing the picker again while the refresh is under way starts no
    // second one.
    refreshStarted_ = true;
    // The picker may close before the catalog answers; a closed picker is never updated.
    QPointer<HeadphoneArtworkCatalogPicker> self(this);
    catalog_.refreshCatalog([self](bool replaced) {
        if (!self || !replaced) return;
        self->setChoices(ArtworkChoices::choices(*self->catalog_.catalog()));
    });
}

void HeadphoneArtworkCatalogPicker::pick(const QString& id) {
    if (id.isEmpty()) {
        pickAutomatic();
        return;
    }
    if (actions_.select) actions_.select(id.toStdString());
}

void HeadphoneArtworkCatalogPicker::pickAutomatic() {
    if (actions_.select) actions_.select(std::nullopt);
}

void HeadphoneArtworkCatalogPicker::cancel() {
    if (actions_.cancel) actions_.cancel();
}

}  // namespace hushtally
