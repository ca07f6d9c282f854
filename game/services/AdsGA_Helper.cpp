/*
 * Turns an ad event's enumeration value into its text and sends it to analytics as a design event.
 * The value is the index into a fixed table of names, so the table and the enumeration must keep
 * the same order. A value outside the table has no name and is dropped without a report.
 */
#include "game/services/AdsGA_Helper.hpp"

#include "game/services/GAHandler.hpp"

namespace {

// Indexed by the enumeration's value.
const char* const eventNames[AdsGA_Helper::EventCount] = {
    "Initializing",
    "Initialized",
    "iAd:Request",
    "iAdOnLoading:Request",
    "vAd:Request",
    "rAd:Request",
    "iAd:Loaded",
    "iAdOnLoading:Loaded",
    "vAd:Loaded",
    "rAd:Loaded",
    "iAd:ShowCall", // 10
    "iAdOnLoading:ShowCall",
    "vAd:ShowCall",
    "rAd:ShowCall",
    "iAd:WillDisplay",
    "iAdOnLoading:WillDisplay",
    "vAd:WillDisplay",
    "rAd:WillDisplay",
    "iAd:Displayed",
    "iAdOnLoading:Displayed",
    "vAd:Displayed", // 20
    "rAd:Displayed",
    "iAd:NoInventory",
    "iAdOnLoading:NoInventory",
    "vAd:NoInventory",
    "rAd:NoInventory",
    "rAd:Started",
    "rAd:Reward",
    "iAd:Clicked",
    "iAdOnLoading:Clicked",
    "vAd:Clicked", // 30
    "rAd:Clicked",
    "iAd:Closed",
    "iAdOnLoading:Closed",
    "vAd:Closed",
    "rAd:Closed",
    "Adapters:Initialized",
    "Adapters:NotInitialized",
    "iAd:PaidEvent",
    "rAd:PaidEvent",
    "iAdOnLoading:PaidEvent", // 40
    "AppOpenAd:Request",
    "AppOpenAd:ShowCall",
    "AppOpenAd:Loaded",
    "AppOpenAd:WillDisplay",
    "AppOpenAd:Displayed",
    "AppOpenAd:DidRecordImpression",
    "AppOpenAd:PaidEvent",
    "AppOpenAd:NoInventory",
    "AppOpenAd:Closed",
    "AppOpenAd:Clicked", // 50
    "AppOpenAd:FailToShow",
    "Banner:Request",
    "Banner:ShowCall",
    "Banner:Loaded",
    "Banner:PaidEvent",
    "Banner:NoInventory",
    "Banner:Closed",
    "Banner:Clicked",
    "Banner:FailToShow",
    "iAd:ShowCallFailed:RequestNoResponse", // 60
    "rAd:ShowCallFailed:RequestNoResponse",
    "iAd:RequestFailed:AplovinNotIntialized",
    "iAd:RequestFailed:AlreadyRequestInProcess",
    "iAd:RequestFailed:AlreadyLoaded",
    "rAd:RequestFailed:AplovinNotIntialized",
    "rAd:RequestFailed:AlreadyRequestInProcess",
    "rAd:RequestFailed:AlreadyLoaded",
    "iAd:ShowCallFailed:AdNotLoaded",
    "rAd:ShowCallFailed:AdNotLoaded", // 69
};

// Ties the last enumerator to the last slot, here 69 of 70, so an enumerator added at the end
// fails to compile until EventCount grows. It does not check the order: swapping two names would
// go unnoticed and report the wrong events.
static_assert(static_cast<int>(AdsGAEvents::rad_show_NotLoaded) == AdsGA_Helper::EventCount - 1);

} // namespace

// Tests both ends, since a cast can put any integer into the enumeration. Callers must be ready
// for null.
const char* AdsGA_Helper::NameOf(AdsGAEvents log) {
    auto index = static_cast<int>(log);
    return index >= 0 && index < EventCount ? eventNames[index] : nullptr;
}

void AdsGA_Helper::GA_Log(AdsGAEvents log) {
    if (const char* name = NameOf(log)) LogGAEvent(name);
}

// Adds the common prefix, so names are passed without it: value 10 gives "iAd:ShowCall" and is
// sent as "Admob:iAd:ShowCall".
void AdsGA_Helper::LogGAEvent(const std::string& log) { GAHandler::LogDesignEvent("Admob:" + log); }
