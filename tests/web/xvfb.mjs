// A private X display for the browsers that draw WebGL only on a real display (Firefox: its
// headless mode has no WebGL here; WebKitGTK has no headless mode at all).

import { spawn } from 'node:child_process';

export const xvfbPath = '/usr/bin/Xvfb';

// Starts Xvfb on the first free display number; resolves to { display, stop }.
export function startXvfb(width, height) {
    return new Promise((resolve, reject) => {
        // -displayfd writes the number it took on descriptor 3 once the server accepts clients.
        const server = spawn(xvfbPath, ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                             { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
        let errors = '';
        let number = '';
        server.stderr.on('data', (chunk) => { errors += chunk; });
        server.on('error', reject);
        server.on('exit', (code) => reject(new Error('Xvfb exited with status ' + code + ': ' + errors.trim())));
        server.stdio[3].on('data', (chunk) => {
            number += chunk;
            if (!number.includes('\n'))
                return;
            server.removeAllListeners('exit');
            resolve({
                display: ':' + number.trim(),
                stop: () => new Promise((done) => {
                    if (server.exitCode !== null)
                        return done();
                    server.on('exit', done);
                    server.kill('SIGTERM');
                }),
            });
        });
    });
}
