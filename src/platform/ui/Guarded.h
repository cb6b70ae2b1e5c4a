// The catch boundary of the handlers connected to signals. An exception must never unwind
// through a signal-slot connection (Qt's emission is not exception-safe), so a handler that may
// raise is connected with connectGuarded: what it raises ends at its own call, as the
// application's notify ends what an event handler raises: a silent abort (db::Abort) without a
// word, anything else at the exception reporter. The emitter and the signal's other receivers
// carry on.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui {

namespace detail {

// Hands the exception being handled to ui::Application::report.
void reportCurrentException() noexcept;

template <typename Handler, typename Arguments, std::size_t... I>
constexpr bool takesLeading(std::index_sequence<I...>)
{
    return std::is_invocable_v<Handler&, std::tuple_element_t<I, Arguments>&...>;
}

template <typename Handler, typename Arguments, std::size_t... I>
void callWith(Handler& handler, Arguments& arguments, std::index_sequence<I...>)
{
    std::invoke(handler, std::get<I>(arguments)...);
}

// Calls the handler with as many of the signal's leading arguments as it takes, as Qt does for
// a slot with fewer parameters than its signal.
template <std::size_t Count, typename Handler, typename Arguments>
void callWithLeading(Handler& handler, Arguments& arguments)
{
    if constexpr (takesLeading<Handler, Arguments>(std::make_index_sequence<Count>{})) {
        callWith(handler, arguments, std::make_index_sequence<Count>{});
    } else {
        static_assert(Count > 0, "the handler cannot be called with the signal's arguments");
        if constexpr (Count > 0)
            callWithLeading<Count - 1>(handler, arguments);
    }
}

// A member function bound to its object, callable only with the arguments it takes. Plain
// class templates rather than generic lambdas: clang 14 crashes on the lambda form.
template <typename Context, typename Member>
struct BoundMember {
    Context* context;
    Member member;

    template <typename... Taken>
        requires std::is_invocable_v<Member&, Context*, Taken...>
    decltype(auto) operator()(Taken&&... taken)
    {
        return std::invoke(member, context, std::forward<Taken>(taken)...);
    }
};

} // namespace detail

// Runs the handler behind the catch boundary. Never raises.
template <typename Handler>
void guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        detail::reportCurrentException();
    }
}

namespace detail {

// The slot connectGuarded connects: the handler behind the catch boundary.
template <typename Context, typename Handler>
struct GuardedSlot {
    Context* context;
    Handler handler;

    template <typename... Args>
    void operator()(Args&&... args)
    {
        auto arguments = std::forward_as_tuple(std::forward<Args>(args)...);
        if constexpr (std::is_member_function_pointer_v<Handler>) {
            BoundMember<Context, Handler> member{context, handler};
            guarded([&] { callWithLeading<sizeof...(Args)>(member, arguments); });
        } else {
            guarded([&] { callWithLeading<sizeof...(Args)>(handler, arguments); });
        }
    }
};

} // namespace detail

// QObject::connect with the handler behind the catch boundary. The handler is a functor or a
// member function of the context object, and takes the signal's leading arguments, or none.
template <typename Sender, typename Signal, typename Context, typename Handler>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Context* context, Handler handler,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, detail::GuardedSlot<Context, Handler>{context, std::move(handler)}, type);
}

} // namespace ui
