#pragma once

#include <array>
#include <complex>

// A complex value with its derivatives by N real parameters (forward-mode automatic
// differentiation): an element's impedance is written once as a template, and evaluating it
// on ComplexDual parameters gives the derivatives along with the value.
template <int N>
struct ComplexDual {
    using Complex = std::complex<double>;
    Complex value;
    std::array<Complex, N> d{};

    // Parameter k of the N, with the value v.
    static ComplexDual variable(double v, int k)
    {
        ComplexDual x{v};
        x.d[std::size_t(k)] = 1.0;
        return x;
    }
};

namespace ComplexDualMath {
// The chain rule: f(x) with f'(x) = slope.
template <int N>
ComplexDual<N> chain(const ComplexDual<N> &x, std::complex<double> value,
                     std::complex<double> slope)
{
    ComplexDual<N> r{value};
    for (int k = 0; k < N; ++k)
        r.d[std::size_t(k)] = slope * x.d[std::size_t(k)];
    return r;
}
} // namespace ComplexDualMath

template <int N>
ComplexDual<N> operator+(const ComplexDual<N> &a, const ComplexDual<N> &b)
{
    ComplexDual<N> r{a.value + b.value};
    for (int k = 0; k < N; ++k)
        r.d[std::size_t(k)] = a.d[std::size_t(k)] + b.d[std::size_t(k)];
    return r;
}
template <int N>
ComplexDual<N> operator-(const ComplexDual<N> &a, const ComplexDual<N> &b)
{
    ComplexDual<N> r{a.value - b.value};
    for (int k = 0; k < N; ++k)
        r.d[std::size_t(k)] = a.d[std::size_t(k)] - b.d[std::size_t(k)];
    return r;
}
template <int N>
ComplexDual<N> operator*(const ComplexDual<N> &a, const ComplexDual<N> &b)
{
    ComplexDual<N> r{a.value * b.value};
    for (int k = 0; k < N; ++k)
        r.d[std::size_t(k)] = a.d[std::size_t(k)] * b.value + a.value * b.d[std::size_t(k)];
    return r;
}
template <int N>
ComplexDual<N> operator/(const ComplexDual<N> &a, const ComplexDual<N> &b)
{
    const std::complex<double> q = a.value / b.value;
    ComplexDual<N> r{q};
    for (int k = 0; k < N; ++k)
        r.d[std::size_t(k)] = (a.d[std::size_t(k)] - q * b.d[std::size_t(k)]) / b.value;
    return r;
}

// With a constant (real or complex) on either side.
template <int N>
ComplexDual<N> operator+(const ComplexDual<N> &a, std::complex<double> c)
{
    ComplexDual<N> r = a;
    r.value += c;
    return r;
}
template <int N>
ComplexDual<N> operator+(std::complex<double> c, const ComplexDual<N> &a)
{
    return a + c;
}
template <int N>
ComplexDual<N> operator-(std::complex<double> c, const ComplexDual<N> &a)
{
    return ComplexDual<N>{c} - a;
}
template <int N>
ComplexDual<N> operator*(std::complex<double> c, const ComplexDual<N> &a)
{
    return ComplexDualMath::chain(a, c * a.value, c);
}
template <int N>
ComplexDual<N> operator*(const ComplexDual<N> &a, std::complex<double> c)
{
    return c * a;
}
template <int N>
ComplexDual<N> operator/(const ComplexDual<N> &a, std::complex<double> c)
{
    return ComplexDualMath::chain(a, a.value / c, 1.0 / c);
}
template <int N>
ComplexDual<N> operator/(std::complex<double> c, const ComplexDual<N> &a)
{
    const std::complex<double> q = c / a.value;
    return ComplexDualMath::chain(a, q, -q / a.value);
}

template <int N>
ComplexDual<N> exp(const ComplexDual<N> &x)
{
    const std::complex<double> e = std::exp(x.value);
    return ComplexDualMath::chain(x, e, e);
}
template <int N>
ComplexDual<N> log(const ComplexDual<N> &x)
{
    return ComplexDualMath::chain(x, std::log(x.value), 1.0 / x.value);
}
template <int N>
ComplexDual<N> sqrt(const ComplexDual<N> &x)
{
    const std::complex<double> s = std::sqrt(x.value);
    return ComplexDualMath::chain(x, s, 0.5 / s);
}
template <int N>
ComplexDual<N> tanh(const ComplexDual<N> &x)
{
    const std::complex<double> t = std::tanh(x.value);
    return ComplexDualMath::chain(x, t, 1.0 - t * t);
}
// base^x for a real base above 0 and a real x (w^alpha with a parameter alpha): the value is
// std::pow of the two reals, as in the plain evaluation.
template <int N>
ComplexDual<N> pow(double base, const ComplexDual<N> &x)
{
    const std::complex<double> p = std::pow(base, x.value.real());
    return ComplexDualMath::chain(x, p, p * std::log(base));
}
// a^b = e^(b log a) on the principal branch, as std::pow of complex values.
template <int N>
ComplexDual<N> pow(const ComplexDual<N> &a, const ComplexDual<N> &b)
{
    return exp(b * log(a));
}
