#include "engine/platform/MessageBox.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
struct MessageBoxState {
    std::function<void(const std::string&, const std::string&)> presenter;
    std::vector<MessageBoxRecord> history;
};

MessageBoxState& state()
{
    static MessageBoxState s;
    return s;
}
} // namespace

void messageBox(const std::string& text, const std::string& title)
{
    MessageBoxState& s = state();
    s.history.push_back(MessageBoxRecord{text, title});
    if (s.presenter)
        s.presenter(text, title);
    else
        log("MessageBox [%s]: %s", title.c_str(), text.c_str());
}

void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> presenter)
{
    state().presenter = std::move(presenter);
}

const std::vector<MessageBoxRecord>& getMessageBoxHistory() { return state().history; }

void clearMessageBoxHistory() { state().history.clear(); }

} // namespace engine
