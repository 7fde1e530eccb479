#pragma once

#include <QtGlobal>

// What the sidebar details read of the open project's market research.
class MarketLink
{
public:
    virtual ~MarketLink() = default;

    [[nodiscard]] virtual qsizetype keywordGapCount() const = 0;
    // Keyword research or the similar-app search is running.
    [[nodiscard]] virtual bool isBusy() const = 0;

    // --- options, skips and fixes ---
    // The keywords screen's tab: 0 research, 1 competitor gaps.
    [[nodiscard]] virtual int keywordsTab() const { return 0; }
    virtual void setKeywordsTab(int) {}
};
