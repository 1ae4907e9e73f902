#pragma once
// How the Messages tab shares its height between the chat list and the hint
// shown while there is no chat. The search box heads the list, so the list
// stays even when empty: a new user finds the first friend through it. While
// empty, the list keeps just its header row and the hint takes the rest.
struct MessagesListLayout {
    bool empty = false;

    bool showsSearch() const { return true; }
    bool showsEmptyHint() const { return empty; }
    bool listTakesTheRest() const { return !empty; }
};
