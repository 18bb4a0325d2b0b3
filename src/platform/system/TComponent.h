#pragma once

#include "platform/system/TObject.h"

#include <QString>
#include <vector>

// A named component with an owner. The owner keeps the components it owns in creation
// order; the list is a registry only and never deletes anything: widgets are released by
// their Qt parent, data components by the form that holds them.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    QString Name;

    TComponent* Owner() const { return owner_; }
    // Number of components this one owns, and the one at index (0-based, creation order).
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    // The owned component of that name (exact match), or nullptr.
    TComponent* FindComponent(const QString& name) const;

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
};
