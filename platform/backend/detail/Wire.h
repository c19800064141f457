#pragma once
// The JSON forms of the typed backend operations, shared by the clients and the server layer
// (docs/backend.md shows each one). Decoders never throw: malformed text gives false.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"

namespace platform::backend_detail {

std::string EncodeLogin(const BackendLoginRequest& request);
bool DecodeLogin(std::string_view text, BackendLoginResult& out);

std::string EncodeStatistics(const std::vector<BackendStatistic>& statistics);
std::string EncodeBoardRequest(std::string_view statistic, int startPosition, int maxCount);
std::string EncodeAroundRequest(std::string_view statistic, int maxCount);
bool DecodeBoard(std::string_view text, std::vector<BackendLeaderboardEntry>& out);

// {"<member>": value}
std::string EncodeText(std::string_view member, std::string_view value);
std::string EncodeUserDataRequest(const std::optional<std::string>& playerId);
std::string EncodeData(const BackendData& data);
std::string EncodeKeys(const std::vector<std::string>& keys);
bool DecodeData(std::string_view text, BackendData& out);

}  // namespace platform::backend_detail
