#pragma once

#include "items/CNBMSMan.h"

#include <QTemporaryDir>
#include <memory>

namespace plexa::test {

// A picture store of the test's own in a temporary folder, installed as the
// application's store while it lives (loading picture items copies into it).
class CScopedStore
{
public:
    CScopedStore() : m_store(std::make_unique<CNBMSMan>(m_dir.path())) { CNBMSMan::SetApplicationStore(m_store.get()); }
    ~CScopedStore()
    {
        CNBMSMan::SetApplicationStore(nullptr);
        m_store.reset();
    }
    CScopedStore(const CScopedStore&) = delete;
    CScopedStore& operator=(const CScopedStore&) = delete;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CNBMSMan> m_store;
};

} // namespace plexa::test
