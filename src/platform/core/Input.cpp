/*
 * Turns device events into the state that the game reads during a frame. Each feed tells the
 * listener first, then updates the state. BeginFrame clears the down and up marks and the typed
 * text but keeps what is held, so it must run before the frame's events are fed.
 */
#include "platform/core/Input.h"

#include <algorithm>

namespace platform {

bool Input::Has(const std::vector<std::string>& v, const std::string& key) {
    return std::find(v.begin(), v.end(), key) != v.end();
}

bool Input::GetKeyDown(const std::string& key) const { return Has(keysDown_, key); }
bool Input::GetKey(const std::string& key) const { return Has(keysHeld_, key); }
bool Input::GetKeyUp(const std::string& key) const { return Has(keysUp_, key); }

void Input::BeginFrame() {
    down_ = false;
    up_ = false;
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();
}

void Input::FeedPointerDown(Vec2 p) {
    if (listener_) listener_->OnPointerDown(p);
    position_ = downPosition_ = p;
    down_ = true;
    held_ = true;
}
void Input::FeedPointerMove(Vec2 p) {
    if (listener_) listener_->OnPointerMove(p);
    position_ = p;
}
void Input::FeedPointerUp(Vec2 p) {
    if (listener_) listener_->OnPointerUp(p);
    position_ = p;
    // A release with no press before it moves the pointer but does not count as up.
    if (held_) up_ = true;
    held_ = false;
}
void Input::FeedKeyDown(const std::string& key) {
    if (listener_) listener_->OnKeyDown(key);
    // A repeated press shows as down again but is listed as held once.
    if (!Has(keysHeld_, key)) keysHeld_.push_back(key);
    keysDown_.push_back(key);
}
void Input::FeedKeyUp(const std::string& key) {
    if (listener_) listener_->OnKeyUp(key);
    std::erase(keysHeld_, key);
    keysUp_.push_back(key);
}

void Input::FeedText(const std::string& text) {
    if (listener_) listener_->OnText(text);
    text_ += text;
}

}  // namespace platform
