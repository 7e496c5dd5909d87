#!/usr/bin/env python3
"""The reference for bench_fit: one scipy.optimize.curve_fit of R0-p(R1,C1)-p(R2,CPE2)-L0
from a good guess (every value 30 % off), on the same three-column spectrum and with the same
modulus weighting, as the popular Python impedance-fitting packages run it.

usage: curve_fit_reference.py SPECTRUM.txt REPEATS
prints: the median time of one fit in milliseconds, and the fitted values."""
import sys
import time

import numpy as np
from scipy.optimize import curve_fit


def model(f, r0, r1, c1, r2, q2, a2, l0):
    w = 2 * np.pi * f
    jw = 1j * w
    z = r0 + 1 / (1 / r1 + jw * c1) + 1 / (1 / r2 + q2 * jw**a2) + jw * l0
    return z


def main():
    data = np.loadtxt(sys.argv[1], delimiter=",")
    repeats = int(sys.argv[2])
    f, z = data[:, 0], data[:, 1] + 1j * data[:, 2]
    modulus = np.abs(z)

    def stacked(freq, *p):
        zf = model(freq, *p)
        return np.concatenate([zf.real, zf.imag])

    ydata = np.concatenate([z.real, z.imag])
    sigma = np.concatenate([modulus, modulus])
    truth = np.array([2, 100, 1e-6, 1000, 1e-7, 0.85, 2e-7])
    guess = truth * np.array([1.3, 0.7, 1.3, 0.7, 1.3, 1.0, 1.3])
    guess[5] = 0.75
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        p, _ = curve_fit(stacked, f, ydata, p0=guess, sigma=sigma, bounds=(0, np.inf), maxfev=20000)
        times.append((time.perf_counter() - start) * 1000)
    print(f"{np.median(times):.2f} " + " ".join(f"{v:.6g}" for v in p))


if __name__ == "__main__":
    main()
