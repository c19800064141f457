// The reward partner's HTTP answer: any status and body. Reading it never crashes, the log
// never shows the token or the e-mail (even when the answer echoes them), and only a 2xx
// JSON object with "confirmation_id" confirms.
#include <cstdint>

#include "economy/ShopData.h"
#include "platform/http/Http.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const std::string token = "T0ken0f60LettersAndDigitsForTheLocalPartnerServerOnly0123456";
    static const std::string email = "player.one@example.org";
    if (size < 1) return 0;
    // The first byte picks the status; the body may carry the secrets where it says "$T" / "$E".
    static const long statuses[] = {200, 201, 204, 299, 300, 400, 404, 500, 0, 199};
    platform::HttpResponse response;
    response.statusCode = statuses[data[0] % 10];
    std::string body(fuzz::AsText(data + 1, size - 1));
    for (auto [mark, secret] : {std::pair{"$T", &token}, std::pair{"$E", &email}})
        for (std::size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + secret->size()))
            body.replace(at, 2, *secret);
    response.body = body;

    platform::Log::SetLevel(platform::LogLevel::Debug);
    platform::LogCapture log;
    const std::optional<std::string> id = ShopData::ReadPartnerAnswer(response, email, token);
    platform::Log::SetLevel(platform::LogLevel::Off);
    for (const platform::LogLine& line : log.Lines()) {
        FUZZ_CHECK(line.message.find(token) == std::string::npos, line.message);
        FUZZ_CHECK(line.message.find(email) == std::string::npos, line.message);
    }
    if (id) {
        FUZZ_CHECK(response.statusCode >= 200 && response.statusCode < 300, body);
        std::optional<platform::JsonValue> answer = platform::Json::ParseQuiet(body);
        FUZZ_CHECK(answer && answer->IsObject() && answer->Contains("confirmation_id"), body);
    }
    return 0;
}
