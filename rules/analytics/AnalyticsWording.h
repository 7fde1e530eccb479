#pragma once

#include <QString>

// The few pieces of analytics wording that are ours to choose, kept together so that they are
// chosen once. Each reads as part of a fixed English sentence around it.
namespace AnalyticsWording {

// Facts: "Period: last 28 days with data, ending …".
inline QString periodLabel() { return QStringLiteral("Period: last "); }

// Tips: "Down 20% from search compared with …".
inline QString searchDropLead() { return QStringLiteral("Down "); }
// Tips: "Visitors from web referrer convert at 6.0%, much better than search (3.0%)."
inline QString referrerLink() { return QStringLiteral(" convert at "); }
inline QString historyButton() { return QStringLiteral("Open History"); }

// In short: "In the last 28 days, 12.3k people saw Name on the App Store, …".
inline QString periodOpening() { return QStringLiteral("In the last "); }
inline QString reach() { return QStringLiteral(" people saw "); }
// In short: "(3.8% of everyone who saw it, down from 4.0%)".
inline QString fallFrom() { return QStringLiteral(", down from "); }
// In short: " After your screenshots change on Mar 5, conversion rose 20%."
inline QString changeOpening() { return QStringLiteral(" After your "); }

} // namespace AnalyticsWording
