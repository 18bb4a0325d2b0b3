#pragma once

// The buttons of a data-aware navigator, left to right, and sets of them (bit 1 << button).
enum TNavigateBtn : int { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
constexpr int NavigateBtnCount = 10;
using TButtonSet = unsigned;
constexpr TButtonSet NavigateButtons(TNavigateBtn button)
{
    return 1u << button;
}
