#pragma once

#include <QImage>
#include <QtGlobal>
#include <list>
#include <mutex>
#include <unordered_map>

class CBudgetedImage;

// The memory the program lets decoded pictures, previews and other images
// it can make again take together. When a new image would pass the limit,
// the images used least recently are dropped; their owners decode or paint
// them again on demand. The program has one budget (Shared), sized from the
// machine: a quarter of physical memory, at most 2 GB, and at most a quarter
// of the process's address-space limit.
class CImageBudget
{
public:
    static constexpr qint64 kMaxLimit = qint64(2) * 1024 * 1024 * 1024;

    explicit CImageBudget(qint64 limitBytes);
    CImageBudget(const CImageBudget&) = delete;
    CImageBudget& operator=(const CImageBudget&) = delete;

    static CImageBudget& Shared();
    // The limit for this machine and process (see above).
    static qint64 DefaultLimit();

    qint64 Limit() const;
    // A lower limit drops images at once until the rest fits.
    void SetLimit(qint64 limitBytes);
    // Bytes of the images held now.
    qint64 Used() const;

private:
    friend class CBudgetedImage;
    // Records `image` as holding `bytes`, the most recently used, and drops
    // the least recently used others while the total passes the limit.
    void Charge(CBudgetedImage* image, qint64 bytes);
    void Touch(CBudgetedImage* image);
    void Forget(CBudgetedImage* image);
    void DropOverLimit(const CBudgetedImage* keep);

    struct CEntry
    {
        CBudgetedImage* image;
        qint64 bytes;
    };
    mutable std::mutex m_mutex;
    qint64 m_limit;
    qint64 m_used = 0;
    std::list<CEntry> m_order;   // least recently used first
    std::unordered_map<const CBudgetedImage*, std::list<CEntry>::iterator> m_index;
};

// One image counted against a budget. Get answers it (and marks it used)
// until the budget dropped it; then it answers a null image and the owner
// makes it again. Safe to use from the thread that paints while another
// waits for it.
class CBudgetedImage
{
public:
    explicit CBudgetedImage(CImageBudget& budget = CImageBudget::Shared());
    ~CBudgetedImage();
    CBudgetedImage(const CBudgetedImage&) = delete;
    CBudgetedImage& operator=(const CBudgetedImage&) = delete;

    void Set(QImage image);
    QImage Get();
    // The image without marking it used (size checks, tests).
    QImage Peek() const;
    bool IsHeld() const;
    void Clear();

private:
    friend class CImageBudget;
    void Drop();   // called by the budget with its lock held

    CImageBudget& m_budget;
    mutable std::mutex m_mutex;
    QImage m_image;
};
