#pragma once
// Every web and e-mail address the program opens or shows, defined here and nowhere else: the
// game site's host, the maker's website, its support page and its support e-mail address.
// The hosts lie under the reserved ".example" domain until the maker's real ones are set here.

#include <string>
#include <string_view>

namespace site {

inline constexpr std::string_view kGameSiteHost = "www.lumora.example";
inline constexpr std::string_view kGamePagePath = "/games/mahjong-orchal";
inline constexpr std::string_view kMakerHost = "www.wendrel-software.example";
inline constexpr std::string_view kSupportHost = "support.wendrel-software.example";
inline constexpr std::string_view kSupportPagePath = "/contact-support.php";
inline constexpr std::string_view kSupportEmail = "support@wendrel-software.example";

// The game's page on the game site (the Rooms menu).
std::string gamePageAddress();
// The maker's website (the About box's website link).
std::string makerSiteAddress();
// The maker's forum ("Website" in the Help menu) and feature-request page.
std::string forumAddress();
std::string featureRequestAddress();
// The support page (the About box's contact link).
std::string supportPageAddress();

}  // namespace site
