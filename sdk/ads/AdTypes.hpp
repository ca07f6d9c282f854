#pragma once
// The plain values the advertising SDK stand-in hands around: requests, errors, the paid value, the reward,
// the response information and the adapters' initialisation status. Shapes follow a real mobile ads SDK so
// the game code reads as it would against one.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

// A request with no targeting and no extras: the only kind the game builds.
struct AdRequest {
    std::string keywords;
};

// Why a show did not happen, or a load did not deliver an ad.
struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
    // The text form the game stores and compares: the bare reason ("NoFill", "Offline", ...).
    const std::string& toString() const { return message; }
};

struct LoadAdError : AdError {};

enum class AdValuePrecision : int32_t { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

struct AdValue {
    AdValuePrecision precision = AdValuePrecision::Unknown;
    int64_t value = 0; // micro-units of the currency
    std::string currencyCode;
};

struct AdValueEventArgs {
    AdValue adValue;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// Which mediation adapter served the ad; empty before any ad was served.
class ResponseInfo {
public:
    ResponseInfo() = default;
    explicit ResponseInfo(std::string adapter, std::string responseId = {})
        : adapter_(std::move(adapter)), responseId_(std::move(responseId)) {}
    const std::string& getMediationAdapterClassName() const { return adapter_; }
    const std::string& getResponseId() const { return responseId_; }

private:
    std::string adapter_;
    std::string responseId_;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
    int latency = 0; // milliseconds the adapter took to start
};

// Adapter class name to status, in the order the adapters reported.
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

class InitializationStatus {
public:
    explicit InitializationStatus(AdapterStatusMap adapters) : adapters_(std::move(adapters)) {}
    const AdapterStatusMap& getAdapterStatusMap() const { return adapters_; }

private:
    AdapterStatusMap adapters_;
};

enum class AdFormat { None, Interstitial, Rewarded };

const char* toString(AdFormat format);

} // namespace sdk::ads
