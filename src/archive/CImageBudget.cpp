/*
 * Keeps a least-recently-used ledger of image sizes under one mutex. Each budgeted image reports
 * its bytes when set, its use when read, and its removal when cleared or destroyed. The budget
 * evicts from the front of the list until the total fits. Each image guards its QImage with its
 * own mutex, and Drop is the one call made while the budget's lock is held.
 */
#include "CImageBudget.h"

#include "platform/CSystemMemory.h"

#include <algorithm>

// A negative limit is clamped to zero, under which only the image just charged stays.
CImageBudget::CImageBudget(qint64 limitBytes) : m_limit(std::max<qint64>(limitBytes, 0)) {}

CImageBudget& CImageBudget::Shared()
{
    static CImageBudget budget(DefaultLimit());
    return budget;
}

qint64 CImageBudget::DefaultLimit()
{
    qint64 limit = kMaxLimit;
    // Example: 16 GiB of physical memory gives 4 GiB, so the 2 GiB cap stays; 4 GiB gives 1 GiB. A
    // report of zero or less leaves that bound out.
    if (const qint64 physical = CSystemMemory::PhysicalBytes(); physical > 0)
        limit = std::min(limit, physical / 4);
    if (const qint64 addressSpace = CSystemMemory::AddressSpaceLimit(); addressSpace > 0)
        limit = std::min(limit, addressSpace / 4);
    return limit;
}

qint64 CImageBudget::Limit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_limit;
}

void CImageBudget::SetLimit(qint64 limitBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limit = std::max<qint64>(limitBytes, 0);
    DropOverLimit(nullptr);
}

qint64 CImageBudget::Used() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

void CImageBudget::Charge(CBudgetedImage* image, qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Charging an image again first removes its old entry, so its bytes are not counted twice.
    if (const auto it = m_index.find(image); it != m_index.end()) {
        m_used -= it->second->bytes;
        m_order.erase(it->second);
        m_index.erase(it);
    }
    m_order.push_back(CEntry{image, bytes});
    m_index[image] = std::prev(m_order.end());
    m_used += bytes;
    // The image just charged is skipped, so it stays even when it alone exceeds the limit.
    DropOverLimit(image);
}

void CImageBudget::Touch(CBudgetedImage* image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_index.find(image);
    if (it != m_index.end())
        m_order.splice(m_order.end(), m_order, it->second);
}

void CImageBudget::Forget(CBudgetedImage* image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_index.find(image);
    if (it == m_index.end())
        return;
    m_used -= it->second->bytes;
    m_order.erase(it->second);
    m_index.erase(it);
}

void CImageBudget::DropOverLimit(const CBudgetedImage* keep)
{
    auto it = m_order.begin();
    while (m_used > m_limit && it != m_order.end()) {
        if (it->image == keep) {
            ++it;
            continue;
        }
        // Dropped under the budget's lock, so the image cannot go away in
        // between (its destructor forgets it under the same lock).
        it->image->Drop();
        m_used -= it->bytes;
        m_index.erase(it->image);
        it = m_order.erase(it);
    }
}

CBudgetedImage::CBudgetedImage(CImageBudget& budget) : m_budget(budget) {}

CBudgetedImage::~CBudgetedImage()
{
    m_budget.Forget(this);
}

void CBudgetedImage::Set(QImage image)
{
    // The size is read before the move below takes the image away.
    const qint64 bytes = image.sizeInBytes();
    const bool held = !image.isNull();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image = std::move(image);
    }
    if (held)
        m_budget.Charge(this, bytes);
    else
        m_budget.Forget(this);
}

QImage CBudgetedImage::Get()
{
    // Peek releases the image's lock before Touch takes the budget's lock, so the two are never
    // held together here.
    QImage image = Peek();
    if (!image.isNull())
        m_budget.Touch(this);
    return image;
}

QImage CBudgetedImage::Peek() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_image;
}

bool CBudgetedImage::IsHeld() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_image.isNull();
}

void CBudgetedImage::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_image = QImage();
    }
    m_budget.Forget(this);
}

void CBudgetedImage::Drop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_image = QImage();
}
