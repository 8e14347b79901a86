/*
 * Builds each address from the host and path constants in the header, always over https.
 */
#include "app/SiteAddresses.h"

namespace site {

namespace {

std::string https(std::string_view host, std::string_view path) {
    // Host and path are joined with no separator, so each path must begin with '/'.
    return "https://" + std::string(host) + std::string(path);
}

}  // namespace

std::string gamePageAddress() { return https(kGameSiteHost, kGamePagePath); }
std::string makerSiteAddress() { return https(kMakerHost, "/"); }
std::string forumAddress() { return https(kMakerHost, "/forum/"); }
std::string featureRequestAddress() { return https(kMakerHost, "/request-a-feature.php"); }
std::string supportPageAddress() { return https(kSupportHost, kSupportPagePath); }

}  // namespace site
