/*
 * Defines the event hooks as empty functions, so calling them changes nothing.
 */
#include "framework/EventController.h"

void EventController::CheckZabrin() {}
void EventController::SendLevelStartedEvent(int) {}
void EventController::SendLevelCompletedEvent(int) {}
void EventController::SendLevelFailedEvent(int) {}
