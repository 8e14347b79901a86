#include "app/SiteAddresses.h"

namespace site {

namespace {

std::string https(std::string_view host, std::string_view path) {
    return "https://" + std::string(host) + std::string(path);
}

}  // namespace

std::string GamePageAddress() { return https(kGameSiteHost, kGamePagePath); }
std::string MakerSiteAddress() { return https(kMakerHost, "/"); }
std::string ForumAddress() { return https(kMakerHost, "/forum/"); }
std::string FeatureRequestAddress() { return https(kMakerHost, "/request-a-feature.php"); }
std::string SupportPageAddress() { return https(kSupportHost, kSupportPagePath); }

}  // namespace site
