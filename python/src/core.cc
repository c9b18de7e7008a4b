// gerador._core: the library's instances, readers, writers, bounds and
// optimal tours for Python, on NumPy arrays handed over without copies.
// The package's modules check the arguments and give the documentation;
// every call that can take long lets other Python threads run.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "distances.h"
#include "family.h"
#include "instance_reader.h"
#include "machine.h"
#include "matrix_text.h"
#include "matriz.h"
#include "optimal_tour.h"
#include "output_cleanup.h"
#include "output_file.h"
#include "seed_distances.h"
#include "tour_bound.h"
#include "tour_reader.h"
#include "tour_summary.h"
#include "version.h"
#include "work_budget.h"

namespace py = pybind11;

namespace {

// A fault of the input, raised as gerador.NotAnInstance, a ValueError.
class InputFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Matrix = py::array_t<int32_t, py::array::c_style>;

// The array over a matrix whose memory it then owns.
Matrix array_of(gerador::Matriz matrix, int32_t n) {
  auto* owned = new gerador::Matriz(std::move(matrix));
  py::capsule owner(
      owned, [](void* held) { delete static_cast<gerador::Matriz*>(held); });
  const py::ssize_t side = n;
  return Matrix({side, side}, {side * py::ssize_t{4}, py::ssize_t{4}},
                owned->get(), owner);
}

// The distances of a square C-ordered int32 array, which the caller keeps,
// once they are seen to be an instance's: what the readers refuse, no
// bound or tour is computed of, as ValueError.
gerador::Distances distances_of(const Matrix& d) {
  const int32_t n = static_cast<int32_t>(d.shape(0));
  std::string fault;
  {
    py::gil_scoped_release others_run;
    fault = gerador::matrix_fault(d.data(), n);
  }
  if (!fault.empty()) {
    throw std::invalid_argument(fault);
  }
  return gerador::Distances::of_matrix(n, d.data());
}

// Raises a failure to open or read path as Python's open would raise it:
// FileNotFoundError and its kin. Does nothing for a cause of 0.
void raise_os_error(int cause, const std::string& path) {
  if (cause != 0) {
    errno = cause;
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
  }
}

Matrix make_instance(int32_t n, uint32_t seed) {
  gerador::Matriz matrix = gerador::allocate_matriz(n);
  if (!matrix) {
    throw std::bad_alloc();
  }
  {
    py::gil_scoped_release others_run;
    gerador::fill_matriz_of_seed(matrix.get(), n, seed);
  }
  return array_of(std::move(matrix), n);
}

gerador::Family family_named(const std::string& name) {
  gerador::Family family;
  std::string error;
  if (!gerador::family_of_name(name, &family, &error)) {
    throw std::invalid_argument("family '" + name + "': " + error);
  }
  return family;
}

// The instance of (n, seed) in the family named, whole, as gerador-batch
// --family writes its matrix.
Matrix make_family_instance(const std::string& name, int32_t n, uint32_t seed) {
  const gerador::Family family = family_named(name);
  if (family.kind == gerador::FamilyKind::kGerador) {
    return make_instance(n, seed);
  }
  gerador::Matriz matrix = gerador::allocate_matriz(n);
  if (!matrix) {
    throw std::bad_alloc();
  }
  {
    py::gil_scoped_release others_run;
    gerador::FamilyRows rows(family, n, seed);
    if (!rows.ready()) {
      throw std::bad_alloc();
    }
    const size_t width = static_cast<size_t>(n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t* row = rows.row(i);
      std::copy(row, row + width,
                matrix.get() + static_cast<size_t>(i) * width);
    }
  }
  return array_of(std::move(matrix), n);
}

// The cities of a point family, (n, 2) int32: x and y.
py::array_t<int32_t> family_points(const std::string& name, int32_t n,
                                   uint32_t seed) {
  const gerador::Family family = family_named(name);
  if (!gerador::has_points(family)) {
    throw std::invalid_argument("the " + name +
                                " family's cities are no points");
  }
  std::vector<gerador::GridPoint> points;
  {
    py::gil_scoped_release others_run;
    points = gerador::family_points(family, n, seed);
  }
  py::array_t<int32_t> out({py::ssize_t{n}, py::ssize_t{2}});
  int32_t* xy = out.mutable_data();
  for (const gerador::GridPoint& point : points) {
    *xy++ = point.x;
    *xy++ = point.y;
  }
  return out;
}

// The cities' places of a file of coordinates, (n, 2) float64; None for a
// file of distances alone.
py::object read_points(const std::string& path) {
  std::vector<gerador::Point> points;
  bool has_points = false;
  std::string error;
  int cause = 0;
  bool read = false;
  {
    py::gil_scoped_release others_run;
    read = gerador::read_instance_points(path, &points, &has_points, &error,
                                         &cause);
  }
  raise_os_error(cause, path);
  if (!read) {
    throw InputFault(error);
  }
  if (!has_points) {
    return py::none();
  }
  py::array_t<double> out(
      {static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
  double* xy = out.mutable_data();
  for (const gerador::Point& point : points) {
    *xy++ = point.x;
    *xy++ = point.y;
  }
  return out;
}

Matrix read_instance(const std::string& path) {
  gerador::Matriz matrix;
  bool memory_refused = false;
  int32_t n = 0;
  std::string error;
  int cause = 0;
  bool read = false;
  {
    py::gil_scoped_release others_run;
    read = gerador::read_instance_matriz(path, &matrix, &n, &error, &cause,
                                         &memory_refused);
  }
  if (memory_refused) {
    throw std::bad_alloc();
  }
  raise_os_error(cause, path);
  if (!read) {
    throw InputFault(error);
  }
  return array_of(std::move(matrix), n);
}

gerador::InstanceFormat format_named(const std::string& name) {
  gerador::InstanceFormat format;
  // A matrix has no points for tsplib-coords.
  if (!gerador::format_of_name(name, &format) ||
      format == gerador::InstanceFormat::kTsplibCoords) {
    throw std::invalid_argument(
        "the formats are txt, tsplib, tsplib-upper "
        "and npy, not '" +
        name + "'");
  }
  return format;
}

// The first reason why d, named and commented so, is no instance that the
// readers would take back from a file of that format; empty for none.
std::string fault_for(const Matrix& d, gerador::InstanceFormat format,
                      const std::string& name, const std::string& comment) {
  const int32_t n = static_cast<int32_t>(d.shape(0));
  if (n == 0 && gerador::is_tsplib(format)) {
    return "its count is 0: a TSPLIB instance needs a city";
  }
  if (gerador::is_tsplib(format)) {
    for (const std::string& fault :
         {gerador::keyword_value_fault("the name", name),
          gerador::keyword_value_fault("the comment", comment)}) {
      if (!fault.empty()) {
        return fault;
      }
    }
  }
  return gerador::matrix_fault(d.data(), n);
}

// Set once end_on_signals has handed the signals to the library, which
// then removes the temporary of the write under way: on one thread only.
bool outputs_tracked = false;

void end_on_signals() {
  gerador::remove_output_on_ending_signals();
  outputs_tracked = true;
}

void write_instance(const std::string& path, const Matrix& d,
                    const std::string& form, const std::string& name,
                    const std::optional<std::string>& comment,
                    const std::vector<std::string>& inputs) {
  const gerador::InstanceFormat format = format_named(form);
  const int32_t n = static_cast<int32_t>(d.shape(0));
  const std::string said =
      comment ? *comment : gerador::default_tsplib_comment(n);
  std::string fault;
  std::string failure;
  {
    py::gil_scoped_release others_run;
    fault = fault_for(d, format, name, said);
    if (fault.empty()) {
      failure = gerador::write_output_file(
          path,
          [&](FILE* file) {
            return gerador::write_matrix_text(file, format, d.data(), n, name,
                                              said);
          },
          inputs, outputs_tracked);
    }
  }
  if (!fault.empty()) {
    throw std::invalid_argument(fault);
  }
  if (!failure.empty()) {
    PyErr_SetString(PyExc_OSError, failure.c_str());
    throw py::error_already_set();
  }
}

void write_descriptor(int descriptor, const Matrix& d, const std::string& form,
                      const std::string& name,
                      const std::optional<std::string>& comment) {
  const gerador::InstanceFormat format = format_named(form);
  const int32_t n = static_cast<int32_t>(d.shape(0));
  const std::string said =
      comment ? *comment : gerador::default_tsplib_comment(n);
  int error = 0;
  std::string fault;
  {
    py::gil_scoped_release others_run;
    fault = fault_for(d, format, name, said);
  }
  if (!fault.empty()) {
    throw std::invalid_argument(fault);
  }
  {
    py::gil_scoped_release others_run;
    FILE* file = gerador::open_descriptor_copy(descriptor);
    error = file == nullptr ? errno
                            : gerador::write_and_close(file, [&](FILE* out) {
                                return gerador::write_matrix_text(
                                    out, format, d.data(), n, name, said);
                              });
  }
  if (error != 0) {
    errno = error;
    PyErr_SetFromErrno(PyExc_OSError);
    throw py::error_already_set();
  }
}

std::vector<int32_t> read_tour_file(const std::string& path, int32_t n) {
  gerador::TourCheck check;
  {
    py::gil_scoped_release others_run;
    check = gerador::read_tour(path, n);
  }
  raise_os_error(check.cause, path);
  if (!check.valid) {
    throw InputFault(check.fault);
  }
  return check.tour;
}

// An instance of a family by (n, seed): each distance computed when asked
// for; held, or computed, as gerador-tour --family -n -s holds it for a
// bound or a search (held()).
class FamilyInstance {
 public:
  FamilyInstance(const std::string& name, int32_t n, uint32_t seed)
      : family_(family_named(name)), n_(n), seed_(seed) {
    py::gil_scoped_release others_run;
    source_ = gerador::family_source(family_, n, seed);
  }
  int32_t n() const { return n_; }
  uint32_t seed() const { return seed_; }
  std::string family() const { return gerador::family_name(family_); }
  int32_t at(int32_t i, int32_t j) const {
    return i == j ? 0 : source_->at(i, j);
  }
  // The distances of a tour's few steps, nothing held for them.
  gerador::Distances computed() const {
    return gerador::Distances(n_, source_.get());
  }
  gerador::InstanceData held() const {
    gerador::InstanceData data;
    std::string error;
    py::gil_scoped_release others_run;
    if (!gerador::instance_of_family(family_, n_, seed_, &data, &error)) {
      throw std::bad_alloc();
    }
    return data;
  }

 private:
  gerador::Family family_;
  int32_t n_;
  uint32_t seed_;
  std::shared_ptr<const gerador::DistanceSource> source_;
};

// The distances of gerador's instance of (n, seed), held or computed as
// gerador-tour -n -s holds them, alive as long as the object.
class SeedInstance {
 public:
  explicit SeedInstance(const gerador::SeedDistances& seed_distances) {
    std::string error;
    py::gil_scoped_release others_run;
    if (!gerador::instance_of_seed(seed_distances.n(), seed_distances.seed(),
                                   &data_, &error)) {
      throw std::bad_alloc();
    }
  }
  gerador::Distances distances() const { return data_.distances(); }

 private:
  gerador::InstanceData data_;
};

int64_t length_of(const gerador::Distances& distances,
                  const std::vector<int32_t>& tour) {
  const std::string fault = gerador::tour_fault(tour, distances.n());
  if (!fault.empty()) {
    throw std::invalid_argument(fault);
  }
  py::gil_scoped_release others_run;
  return gerador::tour_length(distances, tour);
}

// The best bound, as gerador-tour finds it; `enough` a tour's length.
gerador::LowerBound bound_of(const gerador::Distances& distances,
                             int iterations, int64_t enough, int64_t effort,
                             double seconds) {
  py::gil_scoped_release others_run;
  gerador::WorkBudget budget(effort, seconds);
  return gerador::best_lower_bound(
      distances,
      iterations >= 0 ? iterations
                      : gerador::default_bound_iterations(distances.n()),
      enough, &budget);
}

py::dict check_of(const gerador::Distances& distances,
                  const std::vector<int32_t>& tour, int iterations,
                  int64_t effort, double seconds) {
  const int64_t length = length_of(distances, tour);
  gerador::LowerBound bound;
  {
    py::gil_scoped_release others_run;
    bound = gerador::bound_below_tour(
        distances,
        iterations >= 0 ? iterations
                        : gerador::default_bound_iterations(distances.n()),
        length, effort, seconds);
  }
  py::dict result;
  result["length"] = length;
  result["bound"] = bound.value;
  result["gap"] = length - bound.value;
  // The gap as gerador-tour prints it, read back by from_chars: std::stod
  // would follow the caller's locale, and read "0.0022" as 0 in de_DE.
  const std::string percent = gerador::gap_percent(length, bound.value);
  double percent_value = 0;
  std::from_chars(percent.data(), percent.data() + percent.size(),
                  percent_value);
  result["gap_percent"] =
      percent.empty() ? py::object(py::none()) : py::float_(percent_value);
  result["optimal"] = length == bound.value;
  result["proof"] = gerador::proof_text(bound);
  return result;
}

py::dict optimal_of(const gerador::Distances& distances, int64_t effort,
                    double seconds) {
  gerador::OptimalTour found;
  {
    py::gil_scoped_release others_run;
    gerador::SearchOptions options;
    options.effort = effort;
    options.seconds = seconds;
    found = gerador::find_optimal_tour(distances, options);
  }
  py::dict result;
  result["tour"] = found.tour;
  result["length"] = found.length;
  result["bound"] = found.bound;
  result["optimal"] = found.outcome == gerador::OptimalOutcome::kFound;
  result["proof"] = found.why;
  return result;
}

// Each computation on an array, once it is seen to be an instance's, and
// on an instance by seed.
int64_t tour_length(const Matrix& d, const std::vector<int32_t>& tour) {
  return length_of(distances_of(d), tour);
}
int64_t tour_length_by_seed(const gerador::SeedDistances& d,
                            const std::vector<int32_t>& tour) {
  // A tour's steps are few: no instance is held for them.
  return length_of(gerador::Distances(d.n(), &d), tour);
}

int64_t lower_bound(const Matrix& d, int iterations, int64_t effort,
                    double seconds) {
  return bound_of(distances_of(d), iterations,
                  std::numeric_limits<int64_t>::max(), effort, seconds)
      .value;
}
int64_t lower_bound_by_seed(const gerador::SeedDistances& d, int iterations,
                            int64_t effort, double seconds) {
  const SeedInstance instance(d);
  return bound_of(instance.distances(), iterations,
                  std::numeric_limits<int64_t>::max(), effort, seconds)
      .value;
}

py::dict check(const Matrix& d, const std::vector<int32_t>& tour,
               int iterations, int64_t effort, double seconds) {
  return check_of(distances_of(d), tour, iterations, effort, seconds);
}
py::dict check_by_seed(const gerador::SeedDistances& d,
                       const std::vector<int32_t>& tour, int iterations,
                       int64_t effort, double seconds) {
  const SeedInstance instance(d);
  return check_of(instance.distances(), tour, iterations, effort, seconds);
}

py::dict optimal_tour(const Matrix& d, int64_t effort, double seconds) {
  return optimal_of(distances_of(d), effort, seconds);
}
py::dict optimal_tour_by_seed(const gerador::SeedDistances& d, int64_t effort,
                              double seconds) {
  const SeedInstance instance(d);
  return optimal_of(instance.distances(), effort, seconds);
}

int64_t tour_length_of_family(const FamilyInstance& d,
                              const std::vector<int32_t>& tour) {
  return length_of(d.computed(), tour);
}
int64_t lower_bound_of_family(const FamilyInstance& d, int iterations,
                              int64_t effort, double seconds) {
  const gerador::InstanceData held = d.held();
  return bound_of(held.distances(), iterations,
                  std::numeric_limits<int64_t>::max(), effort, seconds)
      .value;
}
py::dict check_of_family(const FamilyInstance& d,
                         const std::vector<int32_t>& tour, int iterations,
                         int64_t effort, double seconds) {
  const gerador::InstanceData held = d.held();
  return check_of(held.distances(), tour, iterations, effort, seconds);
}
py::dict optimal_tour_of_family(const FamilyInstance& d, int64_t effort,
                                double seconds) {
  const gerador::InstanceData held = d.held();
  return optimal_of(held.distances(), effort, seconds);
}

using Indices = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

int32_t distance_between(const gerador::SeedDistances& d, int32_t i,
                         int32_t j) {
  return d.at(i, j);
}
int32_t distance_between(const FamilyInstance& d, int32_t i, int32_t j) {
  return d.at(i, j);
}

// The distances of the pairs (rows[k], columns[k]), cities from 0, as a
// flat int32 array.
template <typename Source>
py::array_t<int32_t> pairs_of(const Source& d, const Indices& rows,
                              const Indices& columns) {
  const py::ssize_t count = rows.size();
  if (columns.size() != count) {
    throw std::invalid_argument("as many rows as columns are needed");
  }
  py::array_t<int32_t> out(count);
  const int64_t* i = rows.data();
  const int64_t* j = columns.data();
  int32_t* values = out.mutable_data();
  bool cities = true;
  {
    py::gil_scoped_release others_run;
    for (py::ssize_t k = 0; k < count && cities; ++k) {
      cities = i[k] >= 0 && i[k] < d.n() && j[k] >= 0 && j[k] < d.n();
      values[k] = cities ? distance_between(d, static_cast<int32_t>(i[k]),
                                            static_cast<int32_t>(j[k]))
                         : 0;
    }
  }
  if (!cities) {
    throw py::index_error("a city is 0 to n - 1");
  }
  return out;
}

// Row i whole, a city, as an int32 array.
py::array_t<int32_t> row_of_seed(const gerador::SeedDistances& d, int32_t i) {
  if (i < 0 || i >= d.n()) {
    throw py::index_error("a city is 0 to n - 1");
  }
  py::array_t<int32_t> out(d.n());
  int32_t* values = out.mutable_data();
  py::gil_scoped_release others_run;
  d.row(i, values);
  return out;
}

py::array_t<int32_t> row_of_family(const FamilyInstance& d, int32_t i) {
  if (i < 0 || i >= d.n()) {
    throw py::index_error("a city is 0 to n - 1");
  }
  py::array_t<int32_t> out(d.n());
  int32_t* values = out.mutable_data();
  py::gil_scoped_release others_run;
  for (int32_t j = 0; j < d.n(); ++j) {
    values[j] = d.at(i, j);
  }
  return out;
}

}  // namespace

// A study's rows, (instance, n, tour, valid, length, bound) each, the tour
// empty where there is none, summed up by n and solver as gerador-tour
// --summary does: the columns' names and a list of fields for each.
py::tuple summarize(
    const std::vector<std::tuple<std::string, int32_t, std::string, bool,
                                 int64_t, int64_t>>& rows) {
  std::vector<gerador::StudyRow> study;
  for (const auto& [instance, n, tour, valid, length, bound] : rows) {
    study.push_back({instance, n, tour, valid, length, bound});
  }
  std::vector<std::vector<std::string>> fields;
  for (const gerador::SizeSummary& size : gerador::summarize(study)) {
    fields.push_back(gerador::summary_fields(size));
  }
  return py::make_tuple(gerador::summary_columns(), fields);
}

PYBIND11_MODULE(_core, module) {
  module.doc() =
      py::str("The compiled core of gerador; use the package gerador.");
  module.attr("__version__") = std::string(gerador::kVersion);
  module.attr("LARGEST_COUNT") = gerador::kLargestCount;
  module.attr("DEFAULT_EFFORT") = gerador::kDefaultEffort;
  module.attr("DEFAULT_CHECK_EFFORT") = gerador::kDefaultCheckEffort;
  module.attr("MOST_EFFORT") = gerador::kMostEffort;
  py::register_exception<InputFault>(module, "NotAnInstance", PyExc_ValueError);
  module.def("instance", &make_instance);
  module.def("family_instance", &make_family_instance);
  module.def("family_points", &family_points);
  module.def("read", &read_instance);
  module.def("read_points", &read_points);
  module.def("write", &write_instance);
  module.def("read_tour", &read_tour_file);
  module.def("tour_length", &tour_length);
  module.def("tour_length", &tour_length_by_seed);
  module.def("lower_bound", &lower_bound);
  module.def("lower_bound", &lower_bound_by_seed);
  module.def("check", &check);
  module.def("check", &check_by_seed);
  module.def("optimal_tour", &optimal_tour);
  module.def("optimal_tour", &optimal_tour_by_seed);
  module.def("tour_length", &tour_length_of_family);
  module.def("lower_bound", &lower_bound_of_family);
  module.def("check", &check_of_family);
  module.def("optimal_tour", &optimal_tour_of_family);
  py::class_<gerador::SeedDistances>(module, "SeedDistances")
      .def(py::init<int32_t, uint32_t>())
      .def_property_readonly("n", &gerador::SeedDistances::n)
      .def_property_readonly("seed", &gerador::SeedDistances::seed)
      .def("pairs", &pairs_of<gerador::SeedDistances>)
      .def("row", &row_of_seed);
  py::class_<FamilyInstance>(module, "FamilyDistances")
      .def(py::init<const std::string&, int32_t, uint32_t>())
      .def_property_readonly("n", &FamilyInstance::n)
      .def_property_readonly("seed", &FamilyInstance::seed)
      .def_property_readonly("family", &FamilyInstance::family)
      .def("pairs", &pairs_of<FamilyInstance>)
      .def("row", &row_of_family);
  module.def("write_descriptor", &write_descriptor);
  module.def("end_on_signals", &end_on_signals);
  module.def("summarize", &summarize);
  module.def("solver_name", &gerador::solver_name);
  module.def("family_of_instance", [](const std::string& path) {
    return gerador::family_of_stem(gerador::file_stem(path));
  });
}
