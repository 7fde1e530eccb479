#pragma once

#include <utility>

// What a view model holds whose card a shown page can hide: whether it follows changes now (the
// card shows) and whether one came while it did not. A change seen while hidden is only noted;
// shown again, the model catches up once.
class FollowWhileShown
{
public:
    [[nodiscard]] bool active() const { return m_active; }

    // A change came: true when the model follows it now; otherwise it is noted for later.
    [[nodiscard]] bool follows()
    {
        m_stale = !m_active;
        return m_active;
    }

    // Shows or hides: `changed` when that is new, then `catchUp` when shown with a change noted.
    template<typename Changed, typename CatchUp>
    void setActive(bool active, Changed &&changed, CatchUp &&catchUp)
    {
        if (m_active == active)
            return;
        m_active = active;
        std::forward<Changed>(changed)();
        if (m_active && m_stale)
            std::forward<CatchUp>(catchUp)();
    }

private:
    bool m_active = true;
    bool m_stale = false;
};
