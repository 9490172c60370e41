#pragma once

#include "artwork/ArtworkCatalogIndex.h"

#include <functional>
#include <memory>

namespace hushtally {

class HeadphoneArtworkStore;

// What the headphone editor and its catalog picker ask of the artwork catalog: the catalog in force
// and a refresh that answers whether a newer one replaced it. The artwork store in the application;
// a demo run and tests use a fixed catalog.
class ArtworkCatalogAccess {
public:
    virtual ~ArtworkCatalogAccess() = default;
    virtual std::shared_ptr<const ArtworkCatalogIndex> catalog() const = 0;
    // Calls `done` once on the main thread.
    virtual void refreshCatalog(std::function<void(bool)> done) = 0;
};

class StoreCatalogAccess final : public ArtworkCatalogAccess {
public:
    explicit StoreCatalogAccess(HeadphoneArtworkStore& store) : store_(store) {}
    std::shared_ptr<const ArtworkCatalogIndex> catalog() const override;
    void refreshCatalog(std::function<void(bool)> done) override;

private:
    HeadphoneArtworkStore& store_;
};

// A catalog that never changes: a refresh always answers no.
class FixedCatalogAccess final : public ArtworkCatalogAccess {
public:
    explicit FixedCatalogAccess(std::shared_ptr<const ArtworkCatalogIndex> catalog) : catalog_(std::move(catalog)) {}
    std::shared_ptr<const ArtworkCatalogIndex> catalog() const override { return catalog_; }
    void refreshCatalog(std::function<void(bool)> done) override { done(false); }

private:
    std::shared_ptr<const ArtworkCatalogIndex> catalog_;
};

}  // namespace hushtally
