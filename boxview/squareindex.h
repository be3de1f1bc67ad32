// Finds what lies near a rectangle of a large plane without looking at
// everything: each entry is filed under the squares of a fixed grid that its
// rectangle or line touches.
#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quill {

template <class T> class square_index {
public:
    static constexpr int side = 256;

    // Files `value` under every square that `r` touches.
    void insert(T value, const QRect& r) {
        for_squares(r, [&](std::uint64_t key) { squares_[key].push_back(value); });
    }
    // Takes `value` out of the squares it was filed under with `r`.
    void remove(T value, const QRect& r) {
        for_squares(r, [&](std::uint64_t key) { take(key, value); });
    }
    // Files `value` under every square that the line from `a` to `b` crosses.
    void insert_line(T value, QPoint a, QPoint b) {
        for_line(a, b, [&](std::uint64_t key) { squares_[key].push_back(value); });
    }
    void remove_line(T value, QPoint a, QPoint b) {
        for_line(a, b, [&](std::uint64_t key) { take(key, value); });
    }
    // Everything filed under a square that `r` touches, each once, in no order.
    std::vector<T> near(const QRect& r) const {
        std::vector<T> found;
        for_squares(r, [&](std::uint64_t key) {
            const auto it = squares_.find(key);
            if (it != squares_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    void clear() { squares_.clear(); }

private:
    static int square_of(long long v) {
        return static_cast<int>(v >= 0 ? v / side : -((-v + side - 1) / side));
    }
    static std::uint64_t key_of(int sx, int sy) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(sx)) << 32 |
               static_cast<std::uint32_t>(sy);
    }

    template <class F> static void for_squares(const QRect& r, F&& f) {
        if (r.isEmpty()) return;
        const int x1 = square_of(r.right()), y1 = square_of(r.bottom());
        for (int sx = square_of(r.left()); sx <= x1; ++sx)
            for (int sy = square_of(r.top()); sy <= y1; ++sy)
                f(key_of(sx, sy));
    }

    // Column by column of squares, the rows the line passes within it.
    template <class F> static void for_line(QPoint a, QPoint b, F&& f) {
        if (a.x() > b.x()) std::swap(a, b);
        const double slope =
            a.x() == b.x() ? 0.0 : double(b.y() - a.y()) / double(b.x() - a.x());
        const int last = square_of(b.x());
        for (int sx = square_of(a.x()); sx <= last; ++sx) {
            const long long from = std::max<long long>(a.x(), 1LL * sx * side);
            const long long to = std::min<long long>(b.x(), 1LL * sx * side + side - 1);
            double ya = a.y() + slope * double(from - a.x());
            double yb = a.y() + slope * double(to - a.x());
            if (a.x() == b.x()) ya = a.y(), yb = b.y();
            if (ya > yb) std::swap(ya, yb);
            const int y1 = square_of(static_cast<long long>(std::ceil(yb)));
            for (int sy = square_of(static_cast<long long>(std::floor(ya))); sy <= y1; ++sy)
                f(key_of(sx, sy));
        }
    }

    void take(std::uint64_t key, T value) {
        const auto it = squares_.find(key);
        if (it == squares_.end()) return;
        auto& list = it->second;
        const auto at = std::find(list.begin(), list.end(), value);
        if (at != list.end()) {
            *at = list.back();
            list.pop_back();
        }
        if (list.empty()) squares_.erase(it);
    }

    std::unordered_map<std::uint64_t, std::vector<T>> squares_;
};

} // namespace quill
