// A result that nothing could act on, dropped on purpose.
#ifndef GERADOR_IGNORE_RESULT_H_
#define GERADOR_IGNORE_RESULT_H_

namespace gerador {

template <typename Result>
inline void ignore_result(Result) {}

}  // namespace gerador

#endif  // GERADOR_IGNORE_RESULT_H_
