/*
 * Downloads the server list, turns the JSON objects in it into QMServer entries and tells one
 * target how it went. startUpdate empties the list and stores the target; the HTTP answer then
 * arrives in onUpdateServerList, which fills the list and ends in finish with 1 or 2. The selected
 * server is a plain pointer meant to point into the owned list, so both are cleared together. The
 * choice is saved by id and not by position, so it can be found again in a later list with another
 * order.
 */
#include "framework/QMServerManager.h"

#include "framework/QMData.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"

#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"

namespace {

// A key that is absent or holds something other than a string gives an empty text, so an
// incomplete entry still loads, with gaps.
std::string textOf(QMData* element, const char* key)
{
    const QMData* value = static_cast<const QMData*>(element)->operator[](key);
    return value && value->m_type == QMDataTypeString ? value->asString() : std::string();
}

} // namespace

QMServerManager* QMServerManager::create() { return engine::createAutoreleased<QMServerManager>(); }

// Withdraws this object as an HTTP target, so that an answer still on its way is not delivered to
// a destroyed manager.
QMServerManager::~QMServerManager() { QMHttp::shared()->unregisterTarget(this); }

bool QMServerManager::init()
{
    m_servers.clear();
    m_selected = nullptr;
    m_target = nullptr;
    m_completion = nullptr;
    return true;
}

int QMServerManager::statusFromText(const std::string& text)
{
    if (text == "hot")
        return QMServerStatusHot;
    if (text == "new")
        return QMServerStatusNew;
    if (text == "maintain")
        return QMServerStatusMaintain;
    return QMServerStatusNormal;
}

void QMServerManager::startUpdate(engine::Ref* target, SEL_QMServerUpdate completion)
{
    m_target = target;
    m_completion = completion;
    // Frees the old entries, so QMServer pointers taken from the list earlier are invalid from
    // here on; m_selected may be one of them.
    m_servers.clear();
    m_selected = nullptr;
    std::string base = engine::Settings::shared().getString("resourceUpdateServer");
    QMHttp::shared()->http(QMPathJoin(base.c_str(), kListFile), nullptr, this,
                           qmhttp_selector(QMServerManager::onUpdateServerList), nullptr, false, false, 30);
}

void QMServerManager::onUpdateServerList(QMHttpStatus status, const char* body, int, void*)
{
    if (status != QMHttpStatusDone) {
        finish(2);
        return;
    }
    // A body that is no JSON array is a failed update, not an empty list.
    engine::RefPtr<QMData> list;
    if (QMData* loaded = QMDataLoad(body)) {
        // The RefPtr takes its own reference, so the one that came with the loaded data is given
        // back right after.
        list = loaded;
        loaded->release();
    }
    if (!list || list->m_type != QMDataTypeArray) {
        engine::log("QMServerManager: the server list does not parse");
        finish(2);
        return;
    }
    // Elements that are not objects are skipped, so the list can be shorter than the array. An
    // array without usable elements still finishes with 1.
    for (int i = 0; i < list->size(); ++i) {
        QMData* element = (*list)[i];
        if (!element || element->m_type != QMDataTypeDict)
            continue;
        auto server = std::make_unique<QMServer>();
        server->id = textOf(element, "id");
        server->name = textOf(element, "name");
        server->host = textOf(element, "host");
        const QMData* port = static_cast<const QMData*>(element)->operator[]("port");
        // Only a JSON number counts: a port written as the text "8080" becomes 0.
        server->port = port && port->m_type == QMDataTypeNumber ? port->m_int : 0;
        server->status = statusFromText(textOf(element, "status"));
        server->message = textOf(element, "message");
        engine::log("name:%s, addr:%s", server->name.c_str(),
                    QMStringFromFormat("%s:%u", server->host.c_str(), static_cast<unsigned>(server->port)));
        m_servers.push_back(std::move(server));
    }
    finish(1);
}

void QMServerManager::finish(int status)
{
    if (m_target && m_completion)
        (m_target->*m_completion)(status);
}

void QMServerManager::saveLastSelectedServer()
{
    if (!m_selected)
        return;
    engine::UserDefault::getInstance()->setStringForKey(kLastSelectedKey, m_selected->id);
    engine::UserDefault::getInstance()->flush();
}

const QMServer* QMServerManager::getDefaultSelectedServer() const
{
    if (m_servers.empty())
        return nullptr;
    // With nothing saved, the first server's id is the fallback and the loop matches at once. A
    // saved id that has left the list matches nothing and reaches the last return.
    std::string last = engine::UserDefault::getInstance()->getStringForKey(kLastSelectedKey, m_servers.front()->id);
    for (const auto& server : m_servers)
        if (server->id == last)
            return server.get();
    return m_servers.front().get();
}
