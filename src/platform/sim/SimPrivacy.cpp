/*
 * Holds the app's Accessibility and Automation records and answers consent requests from them. ask
 * either answers a request at once, from the stored answer or the consent policy, or queues it
 * until answerConsent runs. An answer drains the whole queue. record and restore carry the two
 * switches and the consent state, but not an open prompt or question.
 */
#include "SimPrivacy.h"

#include "automation/MacServices.h"

namespace vt::sim {

using namespace vt::automation_status;

bool SimPrivacy::promptForAccessibility() {
    // Only the first call for an untrusted, unlisted app opens the prompt; it returns the current
    // trust, so that first call returns false.
    if (!accessibilityTrusted_ && !accessibilityListed_) {
        accessibilityListed_ = true;
        accessibilityPromptOpen_ = true;
        emit accessibilityChanged();
    }
    return accessibilityTrusted_;
}

void SimPrivacy::closeAccessibilityPrompt() {
    if (!accessibilityPromptOpen_)
        return;
    accessibilityPromptOpen_ = false;
    emit accessibilityChanged();
}

void SimPrivacy::setAccessibilityTrusted(bool trusted) {
    // Setting the current value still counts as a change the first time, because it adds the app
    // to the list.
    if (accessibilityTrusted_ == trusted && accessibilityListed_)
        return;
    accessibilityTrusted_ = trusted;
    accessibilityListed_ = true;
    emit accessibilityChanged();
}

int SimPrivacy::automationStatus() const {
    switch (automation_) {
    case Consent::Allowed:
        return kGranted;
    case Consent::Denied:
        return kNotPermitted;
    case Consent::NotAsked:
        break;
    }
    return kWouldNeedConsent;
}

void SimPrivacy::ask(std::shared_ptr<ConsentRequest> request) {
    // A policy answers only a question never asked; a stored answer always wins over the policy.
    if (automation_ == Consent::NotAsked && policy_ != ConsentPolicy::AskAndWait)
        setAutomation(policy_ == ConsentPolicy::AlwaysAllow ? Consent::Allowed : Consent::Denied);
    if (automation_ != Consent::NotAsked) {
        request->answer(automationStatus());
        return;
    }
    // The signal fires only when the first request opens the question, not for each later request
    // that joins it.
    const bool opens = waiting_.empty();
    waiting_.push_back(std::move(request));
    if (opens)
        emit consentQuestionChanged();
}

void SimPrivacy::answerConsent(bool allow) {
    if (waiting_.empty())
        return;
    setAutomation(allow ? Consent::Allowed : Consent::Denied);
    // The queue is emptied before any request is answered, and every request gets the same status.
    for (const auto& request : std::exchange(waiting_, {}))
        request->answer(automationStatus());
    emit consentQuestionChanged();
}

bool SimPrivacy::setAutomationAllowed(bool allowed) {
    // Returns false before any answer, since the app is not yet listed under Automation.
    if (automation_ == Consent::NotAsked)
        return false;
    setAutomation(allowed ? Consent::Allowed : Consent::Denied);
    return true;
}

void SimPrivacy::setConsentPolicy(ConsentPolicy policy) {
    if (policy_ == policy)
        return;
    policy_ = policy;
    emit consentPolicyChanged();
}

QJsonObject SimPrivacy::record() const {
    // Indexed by the Consent value, so the order must match NotAsked, Allowed, Denied.
    static const char* const names[] = {"notAsked", "allowed", "denied"};
    return {{QStringLiteral("accessibilityListed"), accessibilityListed_},
            {QStringLiteral("accessibilityTrusted"), accessibilityTrusted_},
            {QStringLiteral("automation"), QLatin1String(names[int(automation_)])}};
}

void SimPrivacy::restore(const QJsonObject& record) {
    // Missing keys read as false.
    const bool listed = record.value(QStringLiteral("accessibilityListed")).toBool();
    const bool trusted = record.value(QStringLiteral("accessibilityTrusted")).toBool();
    if (listed != accessibilityListed_ || trusted != accessibilityTrusted_) {
        // A trusted app is always listed, even if the record says otherwise.
        accessibilityListed_ = listed || trusted;
        accessibilityTrusted_ = trusted;
        emit accessibilityChanged();
    }
    const QString automation = record.value(QStringLiteral("automation")).toString();
    if (automation == QLatin1String("allowed"))
        setAutomation(Consent::Allowed);
    else if (automation == QLatin1String("denied"))
        setAutomation(Consent::Denied);
    else
        setAutomation(Consent::NotAsked);
}

void SimPrivacy::setAutomation(Consent consent) {
    if (automation_ == consent)
        return;
    automation_ = consent;
    emit automationChanged();
}

} // namespace vt::sim
