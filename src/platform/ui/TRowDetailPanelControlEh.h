#pragma once

#include "platform/system/TComponent.h"

// The row-detail area of a data-aware grid: the grid creates it, owns it and names it
// "RowDetailData". The grids here show no row details, so it holds and does nothing.
class TRowDetailPanelControlEh : public TComponent {
public:
    using TComponent::TComponent;
};
