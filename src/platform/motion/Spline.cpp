/*
 * Turns a percent of a curve's world length into a place and a direction on it, and a world point
 * back into a percent. EnsureTable samples the curve in world space and keeps the running length
 * at each sample; Locate looks a percent up there and gives a segment and a local parameter, from
 * which the cubic formulas make point and derivative. Project goes the other way. The table is
 * rebuilt lazily, so code that reads it has to call EnsureTable first, and even const queries may
 * write the mutable members.
 */
#include "platform/motion/Spline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

namespace platform {

PR_REGISTER_COMPONENT(Spline);

void Spline::Fields(FieldVisitor& f) {
    f("points", points_);
    f("closed", closed_);
    dirty_ = true;  // the visitor may have written them
}

void Spline::SetPoints(std::vector<Vec3> points, bool closed) {
    points_ = std::move(points);
    closed_ = closed;
    dirty_ = true;
}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    dirty_ = true;
}

int Spline::SegmentCount() const {
    const int n = static_cast<int>(points_.size());
    // Four points make three segments when open and four when closed, the last one running from
    // point 3 back to point 0.
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 Spline::ControlPoint(int i) const {
    const int n = static_cast<int>(points_.size());
    if (closed_) {
        // A segment reaches at most one point past either end: no division for the usual case.
        if (i < 0) i += n;
        else if (i >= n) i -= n;
        // Only an index further out gets here. The second modulo is for negative values: with n =
        // 4, -6 became -2 above and ends as 2.
        if (i < 0 || i >= n) i = ((i % n) + n) % n;
        return points_[static_cast<size_t>(i)];
    }
    // Mirrored end points give the open ends a natural, straight-ish run-out.
    if (i < 0) return 2.0f * points_[0] - points_[1];
    // With 6 and 10 as the last two points this gives 14. Both mirrored ends read two points, so
    // an open spline must have at least two before it is asked.
    if (i >= n) return 2.0f * points_[n - 1] - points_[n - 2];
    return points_[static_cast<size_t>(i)];
}

Spline::Span Spline::SpanOf(int seg) const {
    // The segment itself runs from p1 to p2; p0 and p3 only bend it.
    return {ControlPoint(seg - 1), ControlPoint(seg), ControlPoint(seg + 1), ControlPoint(seg + 2)};
}

// At u = 0 the terms reduce to p1 and at u = 1 to p2, so the curve passes through its control
// points and neighbouring segments meet.
Vec3 Spline::PointOn(const Span& s, float u) {
    const Vec3 &p0 = s.p0, &p1 = s.p1, &p2 = s.p2, &p3 = s.p3;
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

// The derivative by u, not by length, so its size varies along the segment. It is (p2 - p0) / 2 at
// the start and (p3 - p1) / 2 at the end, which makes neighbouring segments agree in direction.
Vec3 Spline::DerivativeOn(const Span& s, float u) {
    const Vec3 &p0 = s.p0, &p1 = s.p1, &p2 = s.p2, &p3 = s.p3;
    return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
                   3.0f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u * u);
}

Vec3 Spline::LocalPoint(int seg, float u) const { return PointOn(SpanOf(seg), u); }

void Spline::EnsureTable() const {
    const uint32_t stamp = transform().changeStamp();
    if (!dirty_ && stamp == stamp_) return;
    // Marked as built before the early return, so that a spline without segments does not repeat
    // this on each query.
    dirty_ = false;
    stamp_ = stamp;
    const int segs = SegmentCount();
    // Sample j of segment s has index s * kSamplesPerSegment + j. Neighbouring segments share a
    // sample, so three segments need 97 entries, the first being 0.
    cumulative_.assign(segs > 0 ? static_cast<size_t>(segs * kSamplesPerSegment + 1) : 0, 0.0f);
    if (segs == 0) return;
    const Mat4& m = transform().localToWorldMatrix();
    Vec3 prev = Vec3(m * Vec4(LocalPoint(0, 0), 1));
    // Summed in double so that short chords still count late on a long curve. The entries never
    // decrease, which the binary search needs.
    double total = 0;
    size_t k = 1;
    for (int s = 0; s < segs; ++s)
        for (int j = 1; j <= kSamplesPerSegment; ++j) {
            const Vec3 p = Vec3(m * Vec4(LocalPoint(s, static_cast<float>(j) / kSamplesPerSegment), 1));
            total += glm::length(p - prev);
            cumulative_[k++] = static_cast<float>(total);
            prev = p;
        }
}

float Spline::Length() const {
    EnsureTable();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

float Spline::NormalisePercent(float p) const {
    if (!std::isfinite(p)) return 0.0f;
    // A closed spline turns 1.25 into 0.25 and -0.25 into 0.75; 1 becomes 0, the same place.
    if (closed_) return p - std::floor(p);
    return std::clamp(p, 0.0f, 1.0f);
}

namespace {
// The first sample whose cumulative length is above d (std::upper_bound), tried first at the hint and its
// neighbours: a follower moves a little each frame.
size_t SampleAfter(const std::vector<float>& c, float d, size_t hint) {
    const size_t n = c.size();
    // A hint counts only if the table confirms it. With lengths 0, 1, 2, 3 and d = 1.5 the answer
    // is 2, found from hint 1, 2 or 3; other hints go to the binary search.
    if (hint >= 1 && hint < n && c[hint - 1] <= d) {
        if (d < c[hint]) return hint;
        if (hint + 1 < n && d < c[hint + 1]) return hint + 1;
    } else if (hint >= 2 && hint < n && c[hint - 2] <= d && d < c[hint - 1]) {
        return hint - 1;
    }
    return static_cast<size_t>(std::upper_bound(c.begin(), c.end(), d) - c.begin());
}
}  // namespace

void Spline::Locate(float percent, int& segment, float& u, size_t& hint) const {
    EnsureTable();
    segment = 0;
    u = 0;
    if (cumulative_.size() < 2) return;
    const float total = cumulative_.back();
    const size_t samples = cumulative_.size() - 1;
    const float d = NormalisePercent(percent) * total;
    size_t i = SampleAfter(cumulative_, d, hint);
    hint = i;
    // From the sample after d to the start of its interval. At the full length the search returns
    // one past the last sample; the clamp then picks the last interval with frac 1, so the end is
    // u = 1 of the last segment.
    i = std::clamp<size_t>(i, 1, samples) - 1;
    const float span = cumulative_[i + 1] - cumulative_[i];
    // Coincident samples give an interval of no length; frac 0 avoids the division by zero.
    const float frac = span > 0 ? std::clamp((d - cumulative_[i]) / span, 0.0f, 1.0f) : 0.0f;
    segment = static_cast<int>(i / kSamplesPerSegment);
    // Interval 40 with frac 0.5 is segment 1 at u = 8.5 / 32.
    u = (static_cast<float>(i % kSamplesPerSegment) + frac) / kSamplesPerSegment;
}

void Spline::Locate(float percent, int& segment, float& u) const {
    size_t hint = 0;
    Locate(percent, segment, u, hint);
}

Vec3 Spline::EvaluatePosition(float percent) const {
    if (points_.empty()) return transform().position();
    if (points_.size() == 1) return transform().TransformPoint(points_[0]);
    int seg;
    float u;
    Locate(percent, seg, u);
    return transform().TransformPoint(LocalPoint(seg, u));
}

Vec3 Spline::EvaluateTangent(float percent) const {
    if (points_.size() < 2) return transform().forward();
    int seg;
    float u;
    Locate(percent, seg, u);
    return TangentAt(seg, u);
}

void Spline::Evaluate(float percent, Vec3& position, Vec3& tangent) const {
    size_t hint = 0;
    Evaluate(percent, position, tangent, hint);
}

void Spline::Evaluate(float percent, Vec3& position, Vec3& tangent, size_t& hint) const {
    // Too few points for a segment: the single evaluations have the fallbacks, and the hint stays
    // as it was.
    if (points_.size() < 2) {
        position = EvaluatePosition(percent);
        tangent = EvaluateTangent(percent);
        return;
    }
    int seg;
    float u;
    Locate(percent, seg, u, hint);
    // The four control points once, for the place and the tangent.
    const Span span = SpanOf(seg);
    const Transform& t = transform();
    position = t.TransformPoint(PointOn(span, u));
    tangent = TangentOf(t, span, u);
}

Vec3 Spline::TangentAt(int seg, float u) const { return TangentOf(transform(), SpanOf(seg), u); }

Vec3 Spline::TangentOf(const Transform& t, const Span& span, float u) {
    // The 0 as fourth component keeps the translation out of a direction.
    const Vec3 d = Vec3(t.localToWorldMatrix() * Vec4(DerivativeOn(span, u), 0));
    const float len = glm::length(d);
    if (len > 1e-8f) return d / len;
    // A standstill of the curve (coincident points): use the chord of the segment.
    const Vec3 chord = t.TransformPoint(span.p2) - t.TransformPoint(span.p1);
    const float cl = glm::length(chord);
    return cl > 1e-8f ? chord / cl : t.forward();
}

float Spline::Project(const Vec3& worldPoint) const {
    EnsureTable();
    if (cumulative_.size() < 2) return 0.0f;
    const Mat4& m = transform().localToWorldMatrix();
    const int samples = static_cast<int>(cumulative_.size()) - 1;
    // Sample parameter t in 0..samples: segment t / S, local u from the remainder.
    auto pointAt = [&](double t) {
        // The closed search range may start at -1; with 96 samples, -0.5 wraps to 95.5.
        if (closed_) t = std::fmod(std::fmod(t, samples) + samples, samples);
        else t = std::clamp(t, 0.0, static_cast<double>(samples));
        int seg = std::min(static_cast<int>(t / kSamplesPerSegment), SegmentCount() - 1);
        const float u = static_cast<float>((t - seg * kSamplesPerSegment) / kSamplesPerSegment);
        return Vec3(m * Vec4(LocalPoint(seg, u), 1));
    };
    auto dist2 = [&](double t) {
        const Vec3 d = pointAt(t) - worldPoint;
        return glm::dot(d, d);
    };
    int best = 0;
    float bestD = dist2(0);
    for (int k = 1; k <= samples; ++k) {
        const float d = dist2(k);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    // Refine between the neighbouring samples (golden-section search on the squared distance).
    double lo = best - 1.0, hi = best + 1.0;
    if (!closed_) {
        lo = std::max(lo, 0.0);
        hi = std::min(hi, static_cast<double>(samples));
    }
    // Each step keeps one of the two inner points and evaluates one new one. Forty steps shrink
    // the range to about 4e-9 of its width.
    constexpr double kGolden = 0.6180339887498949;
    double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
    double fa = dist2(a), fb = dist2(b);
    for (int it = 0; it < 40; ++it) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - kGolden * (hi - lo);
            fa = dist2(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + kGolden * (hi - lo);
            fb = dist2(b);
        }
    }
    double t = 0.5 * (lo + hi);
    // The search expects a single dip in its range. Where there are more it can end worse than the
    // coarse sample, which is then kept.
    if (dist2(best) <= dist2(t)) t = best;
    if (closed_) t = std::fmod(std::fmod(t, samples) + samples, samples);
    else t = std::clamp(t, 0.0, static_cast<double>(samples));
    // Arc length at t, linear within a sample.
    const int k = std::min(static_cast<int>(t), samples - 1);
    const double arc = cumulative_[k] + (t - k) * (cumulative_[k + 1] - cumulative_[k]);
    const float total = cumulative_.back();
    return total > 0 ? NormalisePercent(static_cast<float>(arc / total)) : 0.0f;
}

float Spline::Travel(float percent, float distance) const {
    const float total = Length();
    // A curve without length cannot turn a distance into a percent, so only the range is applied.
    if (!(total > 0)) return NormalisePercent(percent);
    return NormalisePercent(percent + distance / total);
}

}  // namespace platform
