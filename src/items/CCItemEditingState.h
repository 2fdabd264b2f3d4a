#pragma once

// Base of an item's editing state that survives undo and redo (the text
// item's caret and selection). The drawing keeps these per item index while
// a snapshot is not current and hands them back when it becomes current.
class CCItemEditingState
{
public:
    virtual ~CCItemEditingState() = default;
};
