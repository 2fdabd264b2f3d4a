#pragma once

// A caret position: a line index and an offset in UTF-16 code units into the
// line's text (0 … line length).
struct CCTextPosition
{
    int line = 0;
    int ch = 0;

    bool operator==(const CCTextPosition&) const = default;
    auto operator<=>(const CCTextPosition&) const = default;
};
