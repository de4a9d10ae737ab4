#pragma once
// What the game asks of the system it runs on: open a web page in the browser, quit, and whether the
// network can be reached. The desktop edition opens pages with the desktop's browser; headless runs
// only record what would have been opened.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace th {

class AppServices {
public:
    AppServices() = default;
    virtual ~AppServices() = default;
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Opens an http or https address; false (with one error line in the log) when it is refused or
    // cannot be handed to the browser.
    virtual bool openUrl(const std::string& url) = 0;
    // Asks the running runtime to stop after the current frame.
    virtual void quit();
    // Reachable unless told otherwise: by a fixed answer, or by a source asked each time (the desktop
    // edition follows its simulated ad network). Whichever was given last holds.
    virtual bool networkReachable() const { return source_ ? source_() : reachable_; }
    virtual void setNetworkReachable(bool reachable) {
        reachable_ = reachable;
        source_ = nullptr;
    }
    void setReachabilitySource(std::function<bool()> source) { source_ = std::move(source); }

private:
    bool reachable_ = true;
    std::function<bool()> source_;
};

// True for an address the game may hand to a browser: http:// or https://, a host, and no spaces or
// control characters. Otherwise false, with the reason in `why`.
bool isOpenableUrl(std::string_view url, std::string* why = nullptr);

// Opens pages with xdg-open, started directly with the address as its one argument (never a shell).
class DesktopAppServices : public AppServices {
public:
    bool openUrl(const std::string& url) override;
};

// Launches nothing: logs "Opening <url>" and keeps the address, for scripts and tests to check.
class HeadlessAppServices : public AppServices {
public:
    bool openUrl(const std::string& url) override;
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace th
