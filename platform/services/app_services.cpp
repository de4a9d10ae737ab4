/*
 * Decides which web addresses may be opened and hands them on. Both openUrl versions pass the
 * address through checkOrLog, and so through isOpenableUrl, before doing anything with it; a
 * refusal is logged with its reason. The desktop version then starts xdg-open as a child process,
 * while the headless one appends the address to its list. quit only leaves a request with the
 * runtime, if there is one.
 */
#include "platform/services/app_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/text.h"

// Handed to posix_spawnp so that xdg-open inherits the game's environment, desktop session
// variables included.
extern char** environ;

namespace th {

void AppServices::quit() {
    logInfo("quit requested: the game ends after this frame");
    if (Runtime::exists()) Runtime::current().requestQuit();
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool isHostChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80) return true;
    // strchr also finds the terminating null, hence the separate test for it. Bytes from 0x80 up
    // passed above, which lets UTF-8 host names through.
    return std::strchr("-._~%!$&'()*+,;=", c) != nullptr && c != '\0';
}

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

bool checkOrLog(const std::string& url) {
    std::string why;
    if (isOpenableUrl(url, &why)) return true;
    // A refused address may hold control characters, so it goes through printable before it
    // reaches the log.
    logError("refusing to open \"" + printable(url) + "\": " + why);
    return false;
}

}  // namespace

bool isOpenableUrl(std::string_view url, std::string* why) {
    std::string_view rest;
    if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else
        return fail(why, "only http and https addresses are opened");
    for (unsigned char c : url)
        if (c == ' ' || isControlChar(c)) return fail(why, "the address holds a space or a control character");

    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host, port;
    // Brackets mark an IPv6 host, whose own colons must not be taken for the port's: "[::1]:80"
    // gives "::1" and "80".
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail(why, "the host has no closing bracket");
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after.front() != ':') return fail(why, "unexpected text after the host");
        if (!after.empty()) port = after.substr(1);
        for (char c : host)
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return fail(why, "the host is not a valid address");
    } else {
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        for (unsigned char c : host)
            if (!isHostChar(c)) return fail(why, "the host holds a character a host name cannot");
    }
    if (host.empty()) return fail(why, "the address has no host");
    for (char c : port)
        if (c < '0' || c > '9') return fail(why, "the port is not a number");
    return true;
}

bool DesktopAppServices::openUrl(const std::string& url) {
    if (!checkOrLog(url)) return false;
    logInfo("Opening " + url);
    std::string program = "xdg-open";
    std::string argument = url;
    // argv wants writable char pointers, hence the local copies of the strings.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logError("cannot start xdg-open to open " + url + ": " + std::strerror(rc));
        return false;
    }
    // xdg-open hands the address to the browser and exits; reap it without holding up the game.
    std::thread([pid] {
        // Without this wait the finished child would stay a zombie. A signal can interrupt
        // waitpid, so EINTR tries again; the exit status is dropped, and true from openUrl means
        // only that xdg-open started.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool HeadlessAppServices::openUrl(const std::string& url) {
    if (!checkOrLog(url)) return false;
    logInfo("Opening " + url);
    opened_.push_back(url);
    return true;
}

}  // namespace th
