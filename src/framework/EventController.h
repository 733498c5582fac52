#pragma once

// Hooks for an analytics service. None is wired up, so every body is empty; the calls stay where the game makes them.
struct EventController {
    static void CheckZabrin();
    static void SendLevelStartedEvent(int level);
    static void SendLevelCompletedEvent(int level);
    static void SendLevelFailedEvent(int level);
};
