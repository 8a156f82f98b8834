#pragma once

#include "framework/QMHttpStatus.h"

#include "engine/base/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum QMServerStatus : int {
    QMServerStatusNormal = 0,
    QMServerStatusHot = 1,
    QMServerStatusNew = 2,
    QMServerStatusMaintain = 3,
};

// One game server of the list.
struct QMServer {
    std::string id;
    std::string name;
    std::string host;
    std::int32_t port = 0;
    int status = QMServerStatusNormal;
    std::string message;
};

// Completion of a list update: 1 the list arrived, 2 it did not.
using SEL_QMServerUpdate = void (engine::Ref::*)(int status);
#define qmserver_selector(SELECTOR) static_cast<::SEL_QMServerUpdate>(&SELECTOR)

// Fetches "servers.lst" from the resource server, keeps the list, and
// remembers the player's last choice in the user defaults.
class QMServerManager : public engine::Ref {
public:
    static constexpr const char* kListFile = "servers.lst";
    static constexpr const char* kLastSelectedKey = "LAST_SELECTED_SERVER";

    [[nodiscard]] static QMServerManager* create();
    ~QMServerManager() override;
    [[nodiscard]] virtual bool init();

    // The target is not retained.
    void startUpdate(engine::Ref* target, SEL_QMServerUpdate completion);
    void onUpdateServerList(QMHttpStatus status, const char* body, int length, void* userData);

    void selectServer(const QMServer* server) { m_selected = server; }
    const QMServer* getSelectedServer() const { return m_selected; }
    void saveLastSelectedServer();
    // The server last saved, else the first one; null for an empty list.
    const QMServer* getDefaultSelectedServer() const;

    const std::vector<std::unique_ptr<QMServer>>& getServers() const { return m_servers; }
    // A status text of the list; anything unknown is normal.
    static int statusFromText(const std::string& text);

private:
    void finish(int status);

    std::vector<std::unique_ptr<QMServer>> m_servers;
    const QMServer* m_selected = nullptr;
    engine::Ref* m_target = nullptr;
    SEL_QMServerUpdate m_completion = nullptr;
};
