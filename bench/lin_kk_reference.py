#!/usr/bin/env python3
"""The peer for bench_validate: the published linear Kramers-Kronig test (Schoenleber et al.
2014) written directly in numpy: M RC elements with time constants spread evenly in
logarithms from 1/w_max to 1/w_min beside a series R and L, fitted to the real and imaginary
parts at once with weights 1/|Z|; M grows from 3 until the over-fit measure
mu = 1 - sum of negative R_k / sum of positive R_k falls below 0.85, or reaches ten per
decade of the band (mu need not fall on a clean spectrum).

usage: lin_kk_reference.py SPECTRUM.txt
prints: the number of elements, mu and the largest residual in % of |Z|."""
import sys

import numpy as np


def fit(w, z, m):
    tau = np.geomspace(1 / w.max(), 1 / w.min(), m)
    jw = 1j * w
    basis = np.column_stack([np.ones_like(jw), jw] + [1 / (1 + jw * t) for t in tau])
    weight = 1 / np.abs(z)
    a = np.vstack([basis.real * weight[:, None], basis.imag * weight[:, None]])
    b = np.concatenate([z.real * weight, z.imag * weight])
    x = np.linalg.lstsq(a, b, rcond=None)[0]
    return x, basis @ x


def main():
    data = np.loadtxt(sys.argv[1], delimiter=",")
    f, z = data[:, 0], data[:, 1] + 1j * data[:, 2]
    w = 2 * np.pi * f
    m = 3
    most = min(len(f) // 2, int(np.ceil(10 * np.log10(w.max() / w.min()))))
    while True:
        x, fitted = fit(w, z, m)
        r = x[2:]
        positive = r[r > 0].sum()
        mu = 1 - abs(r[r < 0].sum()) / positive if positive > 0 else 0
        if mu <= 0.85 or m >= most:
            break
        m += 1
    d = (z - fitted) / np.abs(z)
    print(m, round(mu, 3), 100 * max(np.abs(d.real).max(), np.abs(d.imag).max()))


main()
