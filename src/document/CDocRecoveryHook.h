#pragma once

class CPlexaDoc;

// The crash-recovery store as the document sees it: the document tells it
// when its drawing is dropped or saved, and asks it to write a snapshot when
// the snapshot timer fell due during a change.
class CDocRecoveryHook
{
public:
    virtual ~CDocRecoveryHook() = default;

    // The drawing is being dropped (reset) or was saved: forget it and
    // remove its snapshot file.
    virtual void DiscardSnapshot() = 0;
    // Write a snapshot of the document's current drawing when it needs one.
    virtual void WriteSnapshot(CPlexaDoc& doc) = 0;
};
