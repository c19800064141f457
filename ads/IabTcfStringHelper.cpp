/*
 * Reads consent values through the consent SDK's current service and can join them into one text
 * for debugging. The three typed getters pass the key and the fallback on unchanged, and the named
 * getters in the header are built on them. Nothing is cached here, so each call asks the service
 * again.
 */
#include "ads/IabTcfStringHelper.h"

#include "platform/sdk/Consent.h"

int IabTcfStringHelper::GetInt(const std::string& key, int fallback) {
    return platform::ConsentService::Current().TcfInt(key, fallback);
}

float IabTcfStringHelper::GetFloat(const std::string& key, float fallback) {
    return platform::ConsentService::Current().TcfFloat(key, fallback);
}

std::string IabTcfStringHelper::GetString(const std::string& key, const std::string& fallback) {
    return platform::ConsentService::Current().TcfString(key, fallback);
}

std::string IabTcfStringHelper::GetHumanReadableTcString() {
    std::string text;
    // The lambda appends to the captured text, so the order of the calls below is the order of the
    // output. A GetCmpSdkID() result of -1 gives the line "CmpSdkID: -1"; the labels leave out the
    // "IABTCF_" prefix of the stored keys.
    auto line = [&text](const char* key, const std::string& value) { text += std::string(key) + ": " + value + "\n"; };
    line("CmpSdkID", std::to_string(GetCmpSdkID()));
    line("CmpSdkVersion", std::to_string(GetCmpSdkVersion()));
    line("PolicyVersion", std::to_string(GetPolicyVersion()));
    line("gdprApplies", std::to_string(GetGDPRApplicability()));
    line("PublisherCC", GetPublisherCC());
    line("PurposeOneTreatment", std::to_string(GetPurposeOneTreatment()));
    line("UseNonStandardTexts", std::to_string(GetUseNonStandardTexts()));
    line("TCString", GetTCString());
    line("VendorConsents", GetVendorConsents());
    line("VendorLegitimateInterests", GetVendorLegitimateInterests());
    line("PurposeConsents", GetPurposeConsents());
    line("PurposeLegitimateInterests", GetPurposeLegitimateInterests());
    line("SpecialFeaturesOptIns", GetSpecialFeaturesOptIns());
    line("PublisherConsent", GetPublisherConsent());
    line("PublisherLegitimateInterests", GetPublisherLegitimateInterests());
    line("PublisherCustomPurposesConsents", GetPublisherCustomPurposesConsents());
    line("PublisherCustomPurposesLegitimateInterests", GetPublisherCustomPurposesLegitimateInterests());
    line("AddtlConsent", GetAdditionalConsent());
    return text;
}
