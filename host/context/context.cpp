#include "host/context/context.hpp"

namespace horalia {
OrError<Context> build_context(const ContextSource& source) {
  auto dev_address = parse_web_address(source.dev_address);
  if (!dev_address) return Failure{"the development address: " + dev_address.error()};
  Configuration configuration{
      source.package_name,
      source.version,
      source.windows,
      source.identifier,
      source.icons,
      BuildConfiguration{source.dist_folder, *dev_address, source.use_dev_address},
      source.security,
  };

  OwnedIcon icon{source.icon.width, source.icon.height,
                 std::vector<std::uint8_t>(source.icon.rgba.begin(), source.icon.rgba.end())};
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    return Failure{"the default window icon is not " + std::to_string(icon.width) + " by " +
                   std::to_string(icon.height) + " RGBA pixels"};
  }

  auto version = parse_semantic_version(source.version);
  if (!version) {
    return Failure{"the version \"" + source.version + "\" is not a semantic version"};
  }
  PackageInfo package{source.package_name, *version, source.authors, source.description};

  auto link_pattern = LinkPattern::compile(source.link_pattern);
  if (!link_pattern) return Failure{link_pattern.error()};

  return Context{std::move(configuration), source.assets, std::move(icon), std::move(package),
                 std::move(*link_pattern)};
}

std::string app_origin(const Context& context) {
  const BuildConfiguration& build = context.configuration.build;
  if (build.use_dev_address) return build.dev_address.origin;
  return std::string(kAppScheme) + "://" + std::string(kAppHost);
}

std::string start_address(const Context& context, const WindowSettings& window) {
  if (window.start_page.kind == StartPage::Kind::external_address) return window.start_page.value;
  std::string path = window.start_page.value;
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  return app_origin(context) + "/" + path;
}

}  // namespace horalia
