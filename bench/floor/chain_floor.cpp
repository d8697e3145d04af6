// The floor of vantor.bifurcation() at its defaults: the carried orbit's
// steps alone in a plain loop, the logistic step written out, the points
// and their µ stored in memory allocated once. Prints the median CPU time
// of a sweep in milliseconds, with the stores and without.
//
//   build/bench/chain_floor [COLUMNS T RUNS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The sweep, its points stored when mus is given; the orbit's last point.
[[gnu::noinline]] double sweep(int columns, int t, double* mus, double* xs) {
  // The standard view's µ over [0, 4), one a column.
  const double dh = columns / 4.0;
  double y = 0.5;
  for (int k = 0; k < columns; ++k) {
    const double mu = double(k) / dh;
    y += 1e-6;
    if (mus == nullptr) {
      for (int j = t / 10 + t; j > 0; --j) y = (mu * y) * (1 - y);
      continue;
    }
    for (int j = t / 10; j > 0; --j) y = (mu * y) * (1 - y);
    for (int j = 0; j < t; ++j) {
      mus[j] = mu;
      xs[j] = y;
      y = (mu * y) * (1 - y);
    }
    mus += t, xs += t;
  }
  return y;
}

}  // namespace

int main(int argc, char** argv) {
  const int columns = argc > 1 ? std::atoi(argv[1]) : 700;
  const int t = argc > 2 ? std::atoi(argv[2]) : 500;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 51;
  std::vector<double> mus(size_t(columns) * size_t(t)), xs(mus.size());
  std::vector<double> stored, bare;
  double kept = 0;
  for (int r = 0; r < runs; ++r) {
    double start = cpuSeconds();
    kept += sweep(columns, t, mus.data(), xs.data());
    stored.push_back(cpuSeconds() - start);
    start = cpuSeconds();
    kept += sweep(columns, t, nullptr, nullptr);
    bare.push_back(cpuSeconds() - start);
  }
  kept += xs[xs.size() / 2] + mus[mus.size() / 2];
  std::printf("%.4f %.4f %g\n", median(stored) * 1e3, median(bare) * 1e3, kept);
  return 0;
}
