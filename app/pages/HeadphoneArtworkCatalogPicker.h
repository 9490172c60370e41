#pragma once

#include "models/BuiltInArtwork.h"
#include "pages/ArtworkCatalogAccess.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hushtally {

// The catalog picker that the headphone editor shows in place of its form: the choices as they were
// when it was made, filtered by a search text, the current choice marked, and the user's pick handed
// to `select` (none for automatic matching). While open it refreshes the catalog once and takes the
// new choices only when the refresh brought a newer catalog. It stores nothing itself.
class HeadphoneArtworkCatalogPicker : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY rowsChanged)
    Q_PROPERTY(QString noResultsText READ noResultsText NOTIFY queryChanged)
    Q_PROPERTY(QString checkmarkIcon READ checkmarkIcon CONSTANT)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)

public:
    struct Actions {
        std::function<void(std::optional<std::string>)> select;
        std::function<void()> cancel;
    };

    struct Row {
        std::optional<std::string> id;  // none for the automatic row
        QString title;
        QString detail;
        bool selected = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    HeadphoneArtworkCatalogPicker(std::optional<std::string> selectionID, Actions actions, ArtworkCatalogAccess& catalog,
                                  QObject* parent = nullptr);

    QString query() const { return query_; }
    void setQuery(const QString& query);
    bool searchFocused() const { return searchFocused_; }
    void setSearchFocused(bool focused);

    // The rows shown for the current search: the automatic row first while the search key is empty,
    // then the matching choices in catalog order.
    std::vector<Row> filteredRows() const;
    QVariantList rows() const;
    // The search matched nothing: the no-results placeholder replaces the list.
    bool showsNoResults() const;
    // The placeholder's text, naming the query as typed.
    QString noResultsText() const;
    QString checkmarkIcon() const;
    const std::vector<ArtworkChoice>& choices() const { return choices_; }

    // The picker appeared: the search takes the focus and the catalog is refreshed once.
    Q_INVOKABLE void shown();
    // A row's button: `id` empty for the automatic row.
    Q_INVOKABLE void pick(const QString& id);
    Q_INVOKABLE void pickAutomatic();
    Q_INVOKABLE void cancel();

signals:
    void queryChanged();
    void rowsChanged();
    void searchFocusedChanged();

private:
    void setChoices(std::vector<ArtworkChoice> choices);
    std::optional<std::string> markedID() const;

    std::optional<std::string> selectionID_;
    Actions actions_;
    ArtworkCatalogAccess& catalog_;
    QString query_;
    std::vector<ArtworkChoice> choices_;
    std::vector<std::vector<std::string>> foldedNames_;  // per choice, folded once per list
    bool searchFocused_ = false;
    bool refreshStarted_ = false;
};

}  // namespace hushtally
