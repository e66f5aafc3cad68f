#!/usr/bin/python3
"""Serves the page's own files from one folder on 127.0.0.1: no folder
listings, nothing outside the folder (no "..", no link leading out of it).

    serve_web.py FOLDER PORT
"""
import functools
import http.server
import os
import sys


class PageFiles(http.server.SimpleHTTPRequestHandler):
    """The files of the folder, each by its own name; anything else is 404."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            index = os.path.join(path, 'index.html')
            if not self.path.split('?', 1)[0].endswith('/') or not os.path.isfile(index):
                self.send_error(404, 'File not found')
                return None
            path = index
        real = os.path.realpath(path)
        if os.path.commonpath([real, self.root]) != self.root or not os.path.isfile(real):
            self.send_error(404, 'File not found')
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, 'File not found')
        return None


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    root = os.path.realpath(folder)
    handler = functools.partial(PageFiles, directory=root)
    PageFiles.root = root
    with http.server.ThreadingHTTPServer(('127.0.0.1', port), handler) as server:
        print(f'bathysim: open http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops the server)', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == '__main__':
    main()
