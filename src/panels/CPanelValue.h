#pragma once

// One value a property panel shows for a list of items: whether no item has
// been seen yet, all items agree (the value is valid), or they differ. An edit
// box shows the value only when all agree; a three-state check box shows the
// indeterminate state and a combo box no selection otherwise.
template <typename T>
struct CPanelValue
{
    enum State : int { None = 0, Uniform = 1, Mixed = 2 };

    int state = None;
    T value{};

    // Takes the next item's value: the first one sets it, a different later
    // one makes the pair mixed (and it stays mixed).
    void Merge(const T& v)
    {
        if (state == None) {
            state = Uniform;
            value = v;
        } else if (state == Uniform && !(value == v)) {
            state = Mixed;
        }
    }

    bool IsUniform() const { return state == Uniform; }
};
