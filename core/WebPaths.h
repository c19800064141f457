#pragma once
// Where packaged files are read from and how a file path becomes a request address; the UI
// sound player and the popup layer's helpers share them.
#include <string>
#include <string_view>

namespace WebPaths {

// The streaming-assets folder with a trailing "/": inside the package on Android
// ("jar:file://" + data path + "!/assets/"), the data folder's "StreamingAssets" elsewhere.
std::string StreamingPath();
// The path unchanged when it holds "file://" or starts with "http"; otherwise "file://" + path.
std::string WebRequestUrl(std::string_view path);

}  // namespace WebPaths
