#pragma once

#include "ConsentRequest.h"

#include <QJsonObject>
#include <QObject>

#include <memory>
#include <vector>

namespace vt::sim {

// The simulated Mac's privacy records for the app: Accessibility trust and consent to
// automate System Events, with the system's own behaviour. The first Accessibility
// prompt lists the app with its switch off; the consent question is asked once and its
// answer (Allow or Don't Allow) lists the app under Automation; from then on the
// switches in System Settings can turn either permission on or off. Main thread only.
class SimPrivacy : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted WRITE setAccessibilityTrusted
                   NOTIFY accessibilityChanged)
    Q_PROPERTY(bool accessibilityListed READ accessibilityListed NOTIFY accessibilityChanged)
    Q_PROPERTY(
        bool accessibilityPromptOpen READ accessibilityPromptOpen NOTIFY accessibilityChanged)
    Q_PROPERTY(Consent automation READ automation NOTIFY automationChanged)
    Q_PROPERTY(bool consentQuestionOpen READ consentQuestionOpen NOTIFY consentQuestionChanged)
    Q_PROPERTY(ConsentPolicy consentPolicy READ consentPolicy WRITE setConsentPolicy NOTIFY
                   consentPolicyChanged)

public:
    enum class Consent { NotAsked, Allowed, Denied };
    Q_ENUM(Consent)
    // How the consent question is answered: by someone on the main thread (a window, a
    // test), or at once.
    enum class ConsentPolicy { AskAndWait, AlwaysAllow, AlwaysDeny };
    Q_ENUM(ConsentPolicy)

    using QObject::QObject;

    [[nodiscard]] bool accessibilityTrusted() const { return accessibilityTrusted_; }
    [[nodiscard]] bool accessibilityListed() const { return accessibilityListed_; }
    [[nodiscard]] bool accessibilityPromptOpen() const { return accessibilityPromptOpen_; }
    [[nodiscard]] Consent automation() const { return automation_; }
    [[nodiscard]] bool consentQuestionOpen() const { return !waiting_.empty(); }
    [[nodiscard]] ConsentPolicy consentPolicy() const { return policy_; }

    // Shows the prompt the first time the untrusted app asks; answers the trust.
    bool promptForAccessibility();
    Q_INVOKABLE void closeAccessibilityPrompt();
    // The app's switch under Accessibility (also adds the app to that list).
    void setAccessibilityTrusted(bool trusted);

    // The status of automating System Events without asking.
    [[nodiscard]] int automationStatus() const;
    // Answers `request` now, or once the consent question is answered.
    void ask(std::shared_ptr<ConsentRequest> request);
    // The person's answer to the open consent question: Allow or Don't Allow.
    Q_INVOKABLE void answerConsent(bool allow);
    // The app's switch under Automation; only there once the question was answered.
    Q_INVOKABLE bool setAutomationAllowed(bool allowed);
    void setConsentPolicy(ConsentPolicy policy);

    // The records a Mac keeps across runs (both switches and whether the question was
    // answered), and their restore; an open prompt or question is not part of them.
    [[nodiscard]] QJsonObject record() const;
    void restore(const QJsonObject& record);

signals:
    void accessibilityChanged();
    void automationChanged();
    void consentQuestionChanged();
    void consentPolicyChanged();

private:
    void setAutomation(Consent consent);

    bool accessibilityTrusted_ = false;
    bool accessibilityListed_ = false;
    bool accessibilityPromptOpen_ = false;
    Consent automation_ = Consent::NotAsked;
    ConsentPolicy policy_ = ConsentPolicy::AskAndWait;
    std::vector<std::shared_ptr<ConsentRequest>> waiting_;
};

} // namespace vt::sim
