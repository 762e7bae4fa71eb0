#pragma once

// Process values named as given, each with the same conversion factor, for the scope's signal
// lists.
#include "modproccommand.h"
#include "modprocessdata.h"

#include <QStringList>

#include <memory>

inline std::unique_ptr<TModProcessData> ScopeProcessList(const QStringList &names, int compFactor = 1)
{
    auto list = std::make_unique<TModProcessData>();
    for (const QString &name : names) {
        auto *cmd = new TModProcCommand;
        cmd->Name = name;
        cmd->CompFactor = compFactor;
        list->Add(cmd);
    }
    return list;
}
